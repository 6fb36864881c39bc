// The calls into Xlib, kept apart from the tests because Xlib's macros clash with
// GoogleTest's names.
#include <X11/Xlib.h>

#include <stdexcept>
#include <string>

namespace ferokin {

bool displayAnswers(const std::string& display) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) return false;
    XCloseDisplay(x);
    return true;
}

void sendDeleteWindow(const std::string& display, const std::string& window) {
    Display* x = XOpenDisplay(display.c_str());
    if (!x) throw std::runtime_error("cannot open " + display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, event.xclient.window, False, NoEventMask, &event);
    XFlush(x);
    XCloseDisplay(x);
}

} // namespace ferokin
