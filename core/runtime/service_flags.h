#pragma once
// Flags of the plant server that lower code reads: a requested stop, which the exchange and
// truck-link threads and the XML import watch to end their work, and the silent instance, whose log
// lines are marked " SILENT". Set by the plant program; the application context's reset clears them.

#include <atomic>

struct ServiceFlags {
    std::atomic<bool> Kill_Server{false};
    std::atomic<bool> Silent_Mode{false};
};

ServiceFlags& Service_Flags();
