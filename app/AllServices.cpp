/*
 * Registers the services of each subsystem in turn: reading, search, media, then home.
 */
#include "app/AllServices.h"

#include "home/InformationWindows.h"
#include "media/frmImagesAndVideos.h"
#include "reading/ReadingWindows.h"
#include "search/frmSearch.h"

void RegisterAllServices()
{
    RegisterReadingServices();
    RegisterSearchServices();
    RegisterMediaServices();
    RegisterHomeServices();
}
