#pragma once
// A real X session for end-to-end tests: Xvfb on a free display, the real ferokin
// binary started in a temporary working directory, keys typed with xdotool, and
// screens saved by the program itself on F12. Nothing waits a fixed time: each wait
// polls for what it waits for (the display, the window, a saved screen, a screen
// that shows the keys' effect, the program's end) until a deadline.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "png_reading.h"
#include "screen/png_files.h"
#include "test_support.h"

namespace ferokin {

inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
        out.pop_back();
    return out;
}

// Polls `ready` until it holds (true) or `timeoutMs` have passed (false).
template <class Ready>
bool waitUntil(Ready&& ready, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Starts a program with its output in files, optionally in another directory and
// with extra environment settings ("NAME=value", or "-NAME" to remove one).
inline pid_t spawn(const std::string& directory, const std::vector<std::string>& environment,
                   const std::vector<std::string>& argv, const std::string& outputStem) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    if (!directory.empty() && ::chdir(directory.c_str()) != 0) ::_exit(126);
    for (const std::string& e : environment) {
        if (e[0] == '-')
            ::unsetenv(e.c_str() + 1);
        else
            ::putenv(const_cast<char*>(e.c_str()));
    }
    const int out = ::open((outputStem + ".stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((outputStem + ".stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

// Exit status of a child, or -1 if it did not end within the time.
inline int waitForExit(pid_t pid, int timeoutMs) {
    int status = 0;
    if (!waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, timeoutMs)) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Whether an X client can connect to the display.
bool displayAnswers(const std::string& display);
// Sends WM_DELETE_WINDOW to the window, as a window manager does on "close".
void sendDeleteWindow(const std::string& display, const std::string& window);

class XServer {
  public:
    XServer() : logs_() {
        for (int n = 90 + ::getpid() % 400;; ++n) {
            const std::string number = std::to_string(n);
            const std::string socket = "/tmp/.X11-unix/X" + number;
            if (std::filesystem::exists(socket) ||
                std::filesystem::exists("/tmp/.X" + number + "-lock"))
                continue;
            display_ = std::string(1, ':') += number;
            pid_ = spawn("", {},
                         {"Xvfb", display_, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                         logs_.file("xvfb"));
            if (!waitUntil([&] { return displayAnswers(display_); }, 10000))
                throw std::runtime_error("Xvfb did not answer on " + display_);
            return;
        }
    }
    ~XServer() {
        ::kill(pid_, SIGTERM);
        waitForExit(pid_, 5000);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    const std::string& display() const { return display_; }

  private:
    TemporaryDirectory logs_;
    std::string display_;
    pid_t pid_ = -1;
};

class RunningProgram {
  public:
    RunningProgram(const XServer& server, const std::string& parameterFile)
        : display_(server.display()) {
        writeFile(dir_.file("ferokin.inp"), parameterFile);
        pid_ = spawn(dir_.path(), {"DISPLAY=" + display_, "-SDL_VIDEODRIVER"}, {FEROKIN_BINARY},
                     dir_.file("ferokin"));
        window_ = xdotool("search --sync --onlyvisible --name '^ferokin$'");
        if (window_.empty()) throw std::runtime_error("the ferokin window did not appear");
        xdotool("windowfocus --sync " + window_);
    }
    ~RunningProgram() {
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            ferokin::waitForExit(pid_, 5000);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    std::string xdotool(const std::string& arguments) const {
        return commandOutput("DISPLAY=" + display_ + " timeout 20 xdotool " + arguments +
                             " 2>/dev/null");
    }
    // Key names as xdotool knows them ("r", "T", "space", "Right", "F12"). The key is
    // sent, not yet read: a test waits for its effect.
    void key(const std::string& name) { xdotool("key --clearmodifiers " + name); }
    // Saves the screen with F12 and reads the new picture back, once the program has
    // said on its standard output that it saved it.
    Framebuffer screenshot() {
        ++shots_;
        const std::string name = "ferokin-" + std::string(3 - std::to_string(shots_).size(), '0') +
                                 std::to_string(shots_) + ".png";
        key("F12");
        const std::string said = "saved " + name + "\n";
        if (!waitUntil(
                [&] {
                    return readFile(dir_.file("ferokin.stdout")).find(said) != std::string::npos;
                },
                10000))
            throw std::runtime_error("the program did not save " + name);
        Framebuffer screen;
        std::string error;
        if (!readPng(dir_.file(name), screen, error)) throw std::runtime_error(error);
        return screen;
    }
    // Screens saved one after another until one shows what `shows` looks for (the keys
    // sent before have had their effect) or `timeoutMs` have passed; the last one.
    template <class Shows>
    Framebuffer screenshotShowing(Shows&& shows, int timeoutMs = 10000) {
        Framebuffer screen = screenshot();
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!shows(screen) && std::chrono::steady_clock::now() < deadline)
            screen = screenshot();
        return screen;
    }
    // What a window manager sends when the user closes the window.
    void closeWindow() const { sendDeleteWindow(display_, window_); }
    int waitForExit(int timeoutMs) {
        const int status = ferokin::waitForExit(pid_, timeoutMs);
        ended_ = status >= 0;
        return status;
    }
    bool windowExists() const { return !xdotool("search --name '^ferokin$'").empty(); }
    std::string file(const std::string& name) const { return dir_.file(name); }

  private:
    TemporaryDirectory dir_;
    std::string display_;
    std::string window_;
    pid_t pid_ = -1;
    int shots_ = 0;
    bool ended_ = false;
};

} // namespace ferokin
