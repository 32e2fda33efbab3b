#pragma once

#include <memory>

class HttpClient;
class Power;
class Shell;
class Trace;
class WaveVolume;

// The system services the logic acts through; tests build one from fakes.
struct SystemServices
{
    std::unique_ptr<Shell> shell;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<WaveVolume> volume;
    std::unique_ptr<Power> power;
};

// The real services; with VOKARI_DRY_RUN=1, power-off, volume changes, open and run are traced
// instead of done.
SystemServices createSystemServices(Trace &trace);
