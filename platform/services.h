#pragma once

#include "httpclient.h"
#include "power.h"
#include "shell.h"
#include "wavevolume.h"

#include <memory>

class Trace;

// The system services the logic acts through; tests build one from fakes.
struct SystemServices
{
    std::unique_ptr<Shell> shell;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<WaveVolume> volume;
    std::unique_ptr<Power> power;
};

// The real services. Open, run, power-off and volume changes are written to the trace; with
// VOKARI_DRY_RUN set (to anything but "0") they are only traced, not done, and volume reads
// then return the last value set. The services keep a reference to the trace.
SystemServices createSystemServices(Trace &trace);
