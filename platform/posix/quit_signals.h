#pragma once
// SIGINT, SIGTERM and SIGHUP turned into the quit request of the native platforms (the
// window and the windowless batch): the program then ends in order, the current
// run's record written, instead of being killed mid-run, and with the status 128 + the
// signal's number that a shell gives a program the signal killed, so that a script
// sees the batch was cut short.
#include <csignal>

namespace ferokin {

class QuitSignals {
  public:
    // Installs the handlers, over a SIGINT ignored from the start too (as a shell
    // without job control starts background commands: SIGINT is how scripts and
    // users ask the program to end), and clears the flag.
    QuitSignals();
    // Puts the previous handlers back and clears the flag.
    ~QuitSignals();
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // True once one of the signals arrived during this object's life.
    bool raised() const;
    // The first of them to arrive, 0 before any.
    int signal() const;

  private:
    struct Previous {
        int signal;
        struct sigaction action;
        bool installed;
    };
    Previous previous_[3];
};

} // namespace ferokin
