// The statistics module's one entry point, looked up by name when the
// program first opens the window.
#include "stats/frmStats.h"

extern "C" __attribute__((visibility("default"))) void orvanta_open_statistics() { orvanta::OpenStatsWindow(); }
