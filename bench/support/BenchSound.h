#pragma once
// The private sound servers the recitation benchmarks play on, one for each
// depth of output a goal names, started once on first use and kept for the
// program's life (the program's main holds them); and the one in use now,
// whose null sink's monitor is recorded at the sink's own rate and whose
// clock every time of a benchmark is taken on.
#include "PrivateSoundServer.h"

class SoundOutputs;

namespace BenchSound {

// The output kept ms deep: 10, a 10 ms listener (as a sound card runs);
// more, a listener at that latency, the recording made at it; 2000, no
// listener, the recorder at its default latency (as a desktop's output
// runs with one program playing).
PrivateSoundServer::Output OutputOfDepth(int ms);
// "a 10 ms output", "a 1 s deep output".
QString NameOfDepth(int ms);

// The servers, held by the program's main.
void Attach(SoundOutputs *outputs);
// Plays on that output from the next recitation on (it waits for the
// recitation threads to end: a live connection keeps its server). False
// (why says why) when its server does not come up.
bool Use(const PrivateSoundServer::Output &output, QString *why);
bool UseDepth(int ms, QString *why);

PrivateSoundServer &Server();
// The recording's rate: the null sink's own, so that each clip lies on the
// recording's samples as played.
int RecordRate();
// Now, on the clock of the server in use.
qint64 NowNs();
// How deep the sink runs now, from the server's own report (its latency
// as configured, in ms; -1 when not known).
double SinkLatencyMs();

} // namespace BenchSound
