// What the desktop smoke test does on the X display besides the standard
// tools: find a window by its title, send it the window manager's close
// request or a key, and read a screenshot written by xwd.
//
//   window_smoke_x11 wait <title> <seconds>       prints "x y width height" of the window
//   window_smoke_x11 close <title>                WM_DELETE_WINDOW, as the title-bar button
//   window_smoke_x11 key <title> <keysym name>    a key press and release
//   window_smoke_x11 click <title> x y            a left click at window coordinates
//   window_smoke_x11 black <xwd file> x y w h     fails unless the rectangle is black and
//                                                 the pixels around it are not
//   window_smoke_x11 fill <xwd file> x y w h rrggbb  fails unless the rectangle is all that colour
//   window_smoke_x11 png <xwd file> <png file>    converts the screenshot
#include "tools/support/PngFile.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each command opens its own connection to the X display, finds a window by title and then either
// reports its place or sends it synthetic events; the screenshot commands work on a file alone and
// need no display. The search polls the window tree until a deadline, so a command may be started
// before the window is there. The events go to the window itself through XSendEvent, with short
// pauses between related ones. Screenshots are decoded into packed 0x00RRGGBB pixels before they
// are checked or converted. The result becomes the exit code: 0 for success, 1 for a window, key
// name or check that failed, 2 for a display, file or command line that could not be used.
std::string windowTitle(Display* display, Window window)
{
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    // The length 1024 counts 32-bit units, so up to 4096 bytes of title are read. Asking for type
    // UTF8_STRING means that a property of another type yields no text here.
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        // An empty _NET_WM_NAME falls through to the older WM_NAME, which XFetchName reads, so a
        // window that sets just one of the two is still found.
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

// Searches depth first below parent, which is not tested itself; 0 means no match. The recursion
// is needed because a window manager may put the application's window inside a frame of its own,
// so that it is no longer a direct child of the root.
Window findWindow(Display* display, Window parent, const std::string& title)
{
    Window root = 0, up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        // IsViewable requires the window and its ancestors to be mapped, so a window that exists
        // but is not shown yet does not end the wait.
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            windowTitle(display, children[i]) == title) {
            found = children[i];
        }
        if (found == 0) found = findWindow(display, children[i], title);
    }
    // The child list belongs to the caller of XQueryTree and is freed on the way out of each
    // level, which is why a match ends the loop through its condition instead of returning from
    // inside it.
    if (children) XFree(children);
    return found;
}

// Looks first and checks the time afterwards, so even a wait of 0 seconds searches once. The
// steady clock keeps the deadline right if the system time is changed meanwhile.
Window waitForWindow(Display* display, const std::string& title, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        Window w = findWindow(display, DefaultRootWindow(display), title);
        if (w != 0) return w;
        if (std::chrono::steady_clock::now() > until) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

int wait(const std::string& title, double seconds)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    Window w = waitForWindow(display, title, seconds);
    if (w == 0) {
        std::fprintf(stderr, "no window titled \"%s\"\n", title.c_str());
        XCloseDisplay(display);
        return 1;
    }
    XWindowAttributes a;
    XGetWindowAttributes(display, w, &a);
    int x = 0, y = 0;
    Window child;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame. Translating the window's own 0,0 to the root gives the place on the screen, the
    // coordinates that a screenshot of the whole screen uses.
    XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    std::printf("%d %d %d %d\n", x, y, a.width, a.height);
    XCloseDisplay(display);
    return 0;
}

// Returns 0 once the request is sent; whether the window then closes is up to the program that
// owns it.
int closeWindow(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    Window w = waitForWindow(display, title, 5.0);
    if (w == 0) return 1;
    XEvent e;
    std::memset(&e, 0, sizeof e);
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 selects the data.l members: the first holds the protocol's atom, the second a
    // timestamp.
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask and no propagation the server delivers the event to the client that
    // created the window, whatever events that client has selected.
    XSendEvent(display, w, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}

int sendKey(const std::string& title, const char* keyName)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    Window w = waitForWindow(display, title, 5.0);
    KeySym sym = XStringToKeysym(keyName);
    // XStringToKeysym gives NoSymbol for a name it does not know, so a misspelt key ends here and
    // no event is sent.
    if (w == 0 || sym == NoSymbol) return 1;
    for (int type : {KeyPress, KeyRelease}) {
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xkey.type = type;
        e.xkey.display = display;
        e.xkey.window = w;
        e.xkey.root = DefaultRootWindow(display);
        e.xkey.subwindow = None;
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        // Key events carry a keycode, not a keysym, so the name is mapped through the display's
        // current keyboard layout. The cleared state field means no modifier is held: a keysym
        // that needs Shift arrives as the plain key.
        e.xkey.keycode = XKeysymToKeycode(display, sym);
        XSendEvent(display, w, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
        // Without the flush the press could stay in Xlib's buffer during the pause and reach the
        // program together with the release.
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    return 0;
}

int click(const std::string& title, int x, int y)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 2;
    Window w = waitForWindow(display, title, 5.0);
    if (w == 0) return 1;
    int rootX = 0, rootY = 0;
    Window child;
    // Pointer events carry the position twice, relative to the window and to the root; both must
    // name the same point.
    XTranslateCoordinates(display, w, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    // The pointer moves there first: SDL takes a button's position from the last motion.
    XEvent motion;
    std::memset(&motion, 0, sizeof motion);
    motion.xmotion.type = MotionNotify;
    motion.xmotion.display = display;
    motion.xmotion.window = w;
    motion.xmotion.root = DefaultRootWindow(display);
    motion.xmotion.time = CurrentTime;
    motion.xmotion.x = x;
    motion.xmotion.y = y;
    motion.xmotion.x_root = rootX;
    motion.xmotion.y_root = rootY;
    motion.xmotion.same_screen = True;
    XSendEvent(display, w, True, PointerMotionMask, &motion);
    XFlush(display);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    for (int type : {ButtonPress, ButtonRelease}) {
        XEvent e;
        std::memset(&e, 0, sizeof e);
        e.xbutton.type = type;
        e.xbutton.display = display;
        e.xbutton.window = w;
        e.xbutton.root = DefaultRootWindow(display);
        e.xbutton.time = CurrentTime;
        e.xbutton.x = x;
        e.xbutton.y = y;
        e.xbutton.x_root = rootX;
        e.xbutton.y_root = rootY;
        e.xbutton.button = Button1;
        e.xbutton.same_screen = True;
        XSendEvent(display, w, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        XFlush(display);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XCloseDisplay(display);
    return 0;
}

// ---- xwd files ---------------------------------------------------------------------------

struct Screenshot {
    int width = 0;
    int height = 0;
    // Rows follow one another without padding, so pixel x,y is at y * width + x.
    std::vector<std::uint32_t> rgb;  // 0x00RRGGBB
};

std::uint32_t bigEndian(const unsigned char* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Counts the zero bits below a channel mask, the distance that brings the channel down to bit 0:
// 0x00FF0000 gives 16, 0x000000FF gives 0. The test for 0 is needed because an empty mask would
// otherwise loop for ever.
int shift(std::uint32_t mask)
{
    int s = 0;
    while (mask != 0 && (mask & 1) == 0) {
        mask >>= 1;
        ++s;
    }
    return s;
}

// Accepts 24 and 32 bit ZPixmap dumps and fills shot only after the sizes have been checked. A
// file that cannot be opened reads as no bytes and fails the first size check.
bool readXwd(const char* path, Screenshot* shot)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header's 25 fields of four bytes take 100 bytes, and field() relies on them being there.
    // They are big-endian whatever the byte order of the pixels.
    if (bytes.size() < 100) return false;
    auto field = [&](int i) { return bigEndian(&bytes[static_cast<size_t>(i) * 4]); };
    std::uint32_t headerSize = field(0), format = field(2), width = field(4), height = field(5);
    std::uint32_t byteOrder = field(7), bitsPerPixel = field(11), bytesPerLine = field(12);
    std::uint32_t redMask = field(14), greenMask = field(15), blueMask = field(16), colours = field(19);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
        std::fprintf(stderr, "unexpected xwd format %u, %u bits\n", format, bitsPerPixel);
        return false;
    }
    // The pixels come after the header, whose size includes the window name, and after a colour
    // table of 12 bytes an entry.
    size_t offset = headerSize + static_cast<size_t>(colours) * 12;
    if (bytes.size() < offset + static_cast<size_t>(bytesPerLine) * height) return false;
    shot->width = static_cast<int>(width);
    shot->height = static_cast<int>(height);
    shot->rgb.resize(static_cast<size_t>(width) * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            size_t bytesPerPixel = bitsPerPixel / 8;
            // Rows are stepped by bytesPerLine, since the file may pad them beyond width *
            // bytesPerPixel.
            const unsigned char* p = &bytes[offset + static_cast<size_t>(y) * bytesPerLine + x * bytesPerPixel];
            std::uint32_t v = 0;
            for (size_t i = 0; i < bytesPerPixel; ++i) {
                // For byte order 0 the bytes are taken from last to first. The bytes 30 20 10 00
                // of a 32 bit pixel become 0x00102030; with a red mask of 0xFF0000, r is 0x10.
                size_t index = byteOrder == 0 ? bytesPerPixel - 1 - i : i;  // most significant first
                v = (v << 8) | p[index];
            }
            std::uint32_t r = (v & redMask) >> shift(redMask), g = (v & greenMask) >> shift(greenMask),
                          b = (v & blueMask) >> shift(blueMask);
            shot->rgb[static_cast<size_t>(y) * width + x] = (r << 16) | (g << 8) | b;
        }
    }
    return true;
}

// Scans the rectangle and a ring one pixel wide around it, so a black area larger than asked for
// fails too. An empty rectangle fails because at least one black pixel is required.
int checkBlack(const char* path, int x0, int y0, int w, int h)
{
    Screenshot shot;
    if (!readXwd(path, &shot)) return 2;
    auto at = [&](int x, int y) -> long {
        // Pixels outside the picture give -1, which no colour can equal. Inside the rectangle that
        // counts as other and fails the check; in the ring it is skipped, so a 2x2 rectangle at
        // 0,0 has 5 ring pixels instead of 12.
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) return -1;
        return static_cast<long>(shot.rgb[static_cast<size_t>(y) * shot.width + x]);
    };
    long black = 0, other = 0, ringBlack = 0, ring = 0;
    for (int y = y0 - 1; y <= y0 + h; ++y) {
        for (int x = x0 - 1; x <= x0 + w; ++x) {
            long v = at(x, y);
            bool inside = x >= x0 && y >= y0 && x < x0 + w && y < y0 + h;
            if (inside) {
                (v == 0 ? black : other)++;
            } else if (v >= 0) {
                ++ring;
                if (v == 0) ++ringBlack;
            }
        }
    }
    std::printf("%ld black, %ld other pixels in %dx%d at %d,%d of a %dx%d screen; %ld of %ld around it black\n", black,
                other, w, h, x0, y0, shot.width, shot.height, ringBlack, ring);
    return other == 0 && black > 0 && ringBlack == 0 ? 0 : 1;
}

// A part of the rectangle beyond the picture counts as a different colour, and the bounds test
// comes first so that such a pixel is not looked up.
int checkFill(const char* path, int x0, int y0, int w, int h, std::uint32_t colour)
{
    Screenshot shot;
    if (!readXwd(path, &shot)) return 2;
    long same = 0, other = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) {
            bool inside = x >= 0 && y >= 0 && x < shot.width && y < shot.height;
            (inside && shot.rgb[static_cast<size_t>(y) * shot.width + x] == colour ? same : other)++;
        }
    }
    std::printf("%ld of %ld pixels in %dx%d at %d,%d are %06x\n", same, same + other, w, h, x0, y0, colour);
    return other == 0 ? 0 : 1;
}

int toPng(const char* xwdPath, const char* pngPath)
{
    Screenshot shot;
    if (!readXwd(xwdPath, &shot)) return 2;
    return toolsupport::writePngFile(pngPath, shot.width, shot.height, shot.rgb.data(), shot.width, false) ? 0 : 2;
}

}  // namespace

// The argument counts include the program and the command, so "close" with its title makes 3. A
// wrong count falls through to the usage line, like an unknown command.
int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "wait" && argc == 4) return wait(argv[2], std::atof(argv[3]));
    if (command == "close" && argc == 3) return closeWindow(argv[2]);
    if (command == "key" && argc == 4) return sendKey(argv[2], argv[3]);
    if (command == "click" && argc == 5) return click(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (command == "black" && argc == 7) {
        return checkBlack(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]));
    }
    if (command == "fill" && argc == 8) {
        return checkFill(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6]),
                         static_cast<std::uint32_t>(std::strtoul(argv[7], nullptr, 16)));
    }
    if (command == "png" && argc == 4) return toPng(argv[2], argv[3]);
    std::fprintf(stderr, "usage: see the top of X11Helper.cpp\n");
    return 2;
}
