// stopsignal.cpp - the stream programs' stop signals: a flag, then death by
// the same signal once the program has tidied up.
#include "screen/stopsignal.h"

#include <csignal>
#include <initializer_list>

static volatile sig_atomic_t caught;

static void on_stop(int sig) { caught = sig; }

void catch_stop_signals()
{
    for (int sig : {SIGTERM, SIGHUP, SIGINT}) {
        struct sigaction sa{};
        sa.sa_handler = on_stop;
        sigemptyset(&sa.sa_mask);
        sigaction(sig, &sa, nullptr);
    }
}

int stop_signal() { return caught; }

void die_if_stopped()
{
    if (!caught) return;
    std::signal(caught, SIG_DFL);
    std::raise(caught);
}
