#include "platform/posix/quit_signals.h"

namespace ferokin {
namespace {

// A signal handler can reach nothing but a global; it only sets this flag, the number
// of the first of the signals, which the living QuitSignals reads. Cleared when its
// owner is made and when it goes.
volatile std::sig_atomic_t quitSignalled = 0;

void onQuitSignal(int number) {
    if (quitSignalled == 0) quitSignalled = number;
}

} // namespace

QuitSignals::QuitSignals()
    : previous_{{SIGINT, {}, false}, {SIGTERM, {}, false}, {SIGHUP, {}, false}} {
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    quitSignalled = 0;
    for (Previous& p : previous_)
        p.installed = sigaction(p.signal, &action, &p.action) == 0;
}

QuitSignals::~QuitSignals() {
    for (Previous& p : previous_)
        if (p.installed) sigaction(p.signal, &p.action, nullptr);
    quitSignalled = 0;
}

bool QuitSignals::raised() const {
    return quitSignalled != 0;
}

int QuitSignals::signal() const {
    return quitSignalled;
}

} // namespace ferokin
