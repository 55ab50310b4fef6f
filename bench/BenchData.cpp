/*
 * Answers the benchmark data folder, from the environment or the build-time default, always ending
 * with "/".
 */
#include "BenchData.h"

#include <QtGlobal>

QString BenchDataFolder()
{
    QString folder = qEnvironmentVariable("MARVENDI_BENCH_DATA", QStringLiteral(MARVENDI_BENCH_DATA));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
