#include "platform/MediaBackend.h"

#include <gst/gst.h>

void PrepareMediaBackend()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // Qt initialises GStreamer again later on; that does nothing more.
    gst_init(nullptr, nullptr);
    // A device monitor takes the providers of rank MARGINAL or higher only;
    // at NONE none is started. Elements are still made by name (the
    // players' sound goes to a PulseAudio sink made so).
    GList *providers = gst_device_provider_factory_list_get_device_providers(GST_RANK_NONE);
    for (GList *item = providers; item; item = item->next)
        gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(item->data), GST_RANK_NONE);
    gst_plugin_feature_list_free(providers);
}
