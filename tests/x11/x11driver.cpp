// Drives real X windows for the real-window tests and reads them back: finds
// top-levels by caption, reads their icon, clicks and types through XTest,
// asks a window to close the way a window manager does, and reads pixels
// back from the screen.
//
// Exit status: 0 when the command succeeded, 1 when a check failed or timed
// out, 2 on bad usage or when the display cannot be opened.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Opened once in main before any command runs and shared by every helper below, none of which
// opens or closes it.
Display *dpy = nullptr;
// Set by recordError and cleared nowhere but in the helpers that are about to send a request. A
// helper has to reset it first and read it only once the reply or an XSync has come back, or it
// may judge by an error left from an earlier call.
bool xError = false;

// Takes the place of Xlib's default handler, which prints the error and ends the process. Xlib
// ignores the return value.
int recordError(Display *, XErrorEvent *)
{
    // Windows come and go while we look at them; a vanished one is not a fault.
    xError = true;
    return 0;
}

// Never returns, so callers use it as a guard with no else branch. It leaves through std::exit,
// without reaching the XCloseDisplay at the end of main.
[[noreturn]] void usage()
{
    std::fputs("usage: x11driver COMMAND ...\n"
               "  wait-window CAPTION TIMEOUT_MS    prints: id left top width height found_ns\n"
               "  has-icon ID [SIZE...]             checks _NET_WM_ICON holds the icons of these sizes\n"
               "                                    (16, 32, 48, 64 and 128 pixels if none are given)\n"
               "  click X Y                         button 1 at a screen point\n"
               "  type TEXT                         key presses for ASCII letters, digits, '-', '.', ','\n"
               "  key KEYSYM...                     presses and releases each key named, e.g. Return, Tab\n"
               "  close ID                          WM_DELETE_WINDOW request, as a window manager sends it\n"
               "  gone ID TIMEOUT_MS                waits until the window is unmapped or destroyed\n"
               "  pixel X Y                         prints the screen colour as rrggbb\n"
               "  wait-pixel X Y RRGGBB TIMEOUT_MS  prints: found_ns\n"
               "  ink X Y W H BACKGROUND TIMEOUT_MS prints the commonest colour other than BACKGROUND\n"
               "  find-colour RRGGBB X Y RADIUS TIMEOUT_MS  prints where it was found\n"
               "  rows X Y W H BACKGROUND           prints a '#' for each row holding another colour, '.' else\n"
               "  screenshot FILE.ppm\n",
               stderr);
    std::exit(2);
}

// Base 0 lets the prefix choose the radix: "0x1f" gives 31, "31" gives 31 and "010" gives 8. Text
// with no digits, or with anything after them such as "12px", ends in usage().
long number(const char *text)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 0);
    if (end == text || *end != '\0')
        usage();
    return value;
}

// Takes six characters read as hexadecimal, the same layout Grab uses: "ff8000" becomes 0xFF8000,
// red 255, green 128, blue 0. A short form such as "f80" ends in usage().
unsigned long colourArg(const char *text)
{
    char *end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 16);
    if (std::strlen(text) != 6 || *end != '\0')
        usage();
    return value;
}

// Wall-clock time since the epoch, which another process on the same machine can compare with its
// own timestamps. The deadlines in poll use the steady clock instead, so that setting the system
// time cannot stretch or cut a timeout.
long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
}

// Runs attempt every 2 ms until it succeeds or the timeout has passed; it is
// tried at least once.
bool poll(long timeoutMs, const std::function<bool()> &attempt)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (attempt())
            return true;
        // The deadline is looked at only after a failed attempt, so a timeout of 0 still gives one
        // try, and an attempt that starts in time but succeeds late counts as success. The total
        // wait can exceed timeoutMs by the length of the last attempt.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// False makes the server create the atom if it does not exist yet, so a name nobody has used still
// gives a valid atom and simply matches no property.
Atom atom(const char *name)
{
    return XInternAtom(dpy, name, False);
}

// Gives the property's bytes only if it has exactly the requested type and 8-bit format. A missing
// property, another type or a window that has vanished all give nullopt, which lets caption move
// on to its next choice.
std::optional<std::string> textProperty(Window w, Atom property, Atom type)
{
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    xError = false;
    // The length is counted in 32-bit units, so 4096 reads at most 16384 bytes; a longer text
    // comes back cut to that.
    if (XGetWindowProperty(dpy, w, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
                != Success
        || xError || !data) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    std::optional<std::string> text;
    // The count is passed on because the text is a run of bytes that may hold zeros. It is copied
    // into the string before XFree releases Xlib's buffer.
    if (actualType == type && format == 8)
        text = std::string(reinterpret_cast<char *>(data), count);
    XFree(data);
    return text;
}

// The caption a window manager would show: _NET_WM_NAME first, WM_NAME else.
std::optional<std::string> caption(Window w)
{
    if (auto name = textProperty(w, atom("_NET_WM_NAME"), atom("UTF8_STRING")))
        return name;
    if (auto name = textProperty(w, XA_WM_NAME, atom("UTF8_STRING")))
        return name;
    return textProperty(w, XA_WM_NAME, XA_STRING);
}

// False for a destroyed window as well as an unmapped one, and also for a mapped window with an
// unmapped ancestor, whose state is IsUnviewable. gone relies on this to treat all of these as no
// longer shown.
bool viewable(Window w)
{
    XWindowAttributes attributes;
    xError = false;
    const Status ok = XGetWindowAttributes(dpy, w, &attributes);
    XSync(dpy, False);
    // The order matters: attributes is filled in only when the call succeeded, so map_state must
    // be tested last.
    return ok && !xError && attributes.map_state == IsViewable;
}

// Walks the tree below w depth first and appends each match to found; w itself is not tested. The
// whole tree is searched because a reparenting window manager puts client windows inside its own
// frames, so they need not be direct children of the root.
void collect(Window w, const std::string &wanted, std::vector<Window> &found)
{
    Window root, parent, *children = nullptr;
    unsigned int count = 0;
    xError = false;
    if (!XQueryTree(dpy, w, &root, &parent, &children, &count) || xError)
        return;
    for (unsigned int i = 0; i < count; ++i) {
        // A window without a readable caption yields nullopt, which compares unequal to every
        // string. The cheaper rejection by caption comes first, so viewable is asked only about
        // windows with the right name.
        if (caption(children[i]) == wanted && viewable(children[i]))
            found.push_back(children[i]);
        // Children are searched whether or not their parent matched. If one disappears in the
        // meantime, its XQueryTree fails and only that branch is dropped.
        collect(children[i], wanted, found);
    }
    if (children)
        XFree(children);
}

// Accepts the decimal id that wait-window prints, or a hexadecimal one with 0x. Zero is refused
// because it is None in X, not a window.
Window windowArg(const char *text)
{
    const long id = number(text);
    if (id <= 0)
        usage();
    return Window(id);
}

// Polls the whole window tree, then prints the match in the order the usage text gives. Two or
// more matches are an error, since the caller could not tell which window the id stands for.
int waitWindow(const std::string &wanted, long timeoutMs)
{
    std::vector<Window> found;
    long long foundNs = 0;
    const bool ok = poll(timeoutMs, [&] {
        // Each attempt starts from an empty list; otherwise a window found earlier could be
        // counted twice.
        found.clear();
        collect(DefaultRootWindow(dpy), wanted, found);
        // Taken after the search, so the printed time includes the walk through the tree and can
        // lie slightly after the moment the window appeared.
        foundNs = nowNs();
        return !found.empty();
    });
    if (!ok) {
        std::fprintf(stderr, "x11driver: no viewable window captioned \"%s\" within %ld ms\n", wanted.c_str(),
                     timeoutMs);
        return 1;
    }
    if (found.size() > 1) {
        std::fprintf(stderr, "x11driver: %zu viewable windows captioned \"%s\"\n", found.size(), wanted.c_str());
        return 1;
    }
    const Window w = found.front();
    XWindowAttributes attributes;
    // Width and height come from the attributes, but their x and y are relative to the parent,
    // which may be a window manager's frame. The position is therefore worked out separately by
    // translating the point (0, 0) to the root.
    XGetWindowAttributes(dpy, w, &attributes);
    int left = 0, top = 0;
    Window child;
    // The client area's top-left corner in screen coordinates.
    XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &left, &top, &child);
    std::printf("%lu %d %d %d %d %lld\n", w, left, top, attributes.width, attributes.height, foundNs);
    return 0;
}

// Splits the property into its icons, prints the size of each, then checks every requested size
// against the expected picture. All sizes are checked before returning, so one run reports each
// fault.
int hasIcon(Window w, const std::vector<int> &sizes)
{
    Atom actualType;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    xError = false;
    // The length is in 32-bit units, so up to 4 MiB of icon data is read in one go.
    XGetWindowProperty(dpy, w, atom("_NET_WM_ICON"), 0, 1 << 20, False, XA_CARDINAL, &actualType, &format, &count,
                       &after, &data);
    if (xError || !data || actualType != XA_CARDINAL || format != 32) {
        std::fprintf(stderr, "x11driver: window %lu has no _NET_WM_ICON\n", w);
        if (data)
            XFree(data);
        return 1;
    }
    // Format 32 properties arrive as longs, whatever their width.
    const auto *values = reinterpret_cast<const unsigned long *>(data);
    std::map<int, std::vector<unsigned long>> icons;
    // The property is a sequence of width, height and then width * height ARGB values. A 16x16
    // icon at i = 0 takes 2 + 256 values, so the next one starts at 258; a 32x32 icon there takes
    // 1026 more and ends at 1284.
    for (unsigned long i = 0; i + 2 <= count;) {
        const unsigned long width = values[i], height = values[i + 1];
        const unsigned long pixels = width * height;
        // A zero side or an icon that claims more values than remain ends the parsing. Icons read
        // before that point are kept and still checked.
        if (width == 0 || height == 0 || i + 2 + pixels > count)
            break;
        std::printf("icon %lux%lu\n", width, height);
        // Icons that are not square are printed but never looked up, since the map is keyed by one
        // side. A second icon of the same size replaces the first.
        if (width == height)
            icons[int(width)].assign(values + i + 2, values + i + 2 + pixels);
        i += 2 + pixels;
    }
    XFree(data);

    int faults = 0;
    for (int size : sizes) {
        const auto it = icons.find(size);
        if (it == icons.end()) {
            std::fprintf(stderr, "x11driver: no %dx%d icon\n", size, size);
            ++faults;
            continue;
        }
        // The white window with its cyan title bar stands on a transparent
        // ground: a stand-in icon from the toolkit would lack one of them.
        const auto has = [&](unsigned long argb) {
            // Where long has 64 bits, a value with its top bit set may arrive sign-extended, so
            // 0xFF00FFFF could read as 0xFFFFFFFFFF00FFFF. Only the low 32 bits are compared.
            return std::any_of(it->second.begin(), it->second.end(),
                               [argb](unsigned long p) { return (p & 0xFFFFFFFFul) == argb; });
        };
        // The first value is the top-left pixel, and its alpha lies above bit 24. 0x00000000 >> 24
        // is 0 and passes; an opaque 0xFF00FFFF does not.
        const bool cornerClear = (it->second.front() >> 24) == 0;
        if (!has(0xFF00FFFFul) || !has(0xFFFFFFFFul) || !cornerClear) {
            std::fprintf(stderr, "x11driver: the %dx%d icon lacks cyan, white or a transparent corner\n", size, size);
            ++faults;
        }
    }
    return faults ? 1 : 0;
}

// The click, type and key commands go through this in main before sending anything, since their
// XTestFake calls need the extension on the server.
bool haveXTest()
{
    int eventBase, errorBase, major, minor;
    if (XTestQueryExtension(dpy, &eventBase, &errorBase, &major, &minor))
        return true;
    std::fputs("x11driver: the server lacks XTEST\n", stderr);
    return false;
}

// The pointer has to move first, because a faked button event happens wherever the pointer is.
// XSync returns once the server has handled the events; the client may still be busy reacting to
// them, so callers should wait for a visible result.
int click(int x, int y)
{
    XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, True, CurrentTime);
    XTestFakeButtonEvent(dpy, 1, False, CurrentTime);
    XSync(dpy, False);
    return 0;
}

// Sends a press and a release for each character in turn. No modifier is pressed, so each
// character must be the unshifted symbol of its key in the server's layout. An unsupported
// character stops with status 2 after the ones before it have already been queued.
int type(const std::string &text)
{
    for (char c : text) {
        const char name[2] = {c, '\0'};
        KeySym sym = NoSymbol;
        // Digits and lower-case letters are their own keysym names. Punctuation is not: the name
        // for '-' is "minus", so those characters are mapped to constants below.
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))
            sym = XStringToKeysym(name);
        else if (c == '-')
            sym = XK_minus;
        else if (c == '.')
            sym = XK_period;
        else if (c == ',')
            sym = XK_comma;
        else if (c == ' ')
            sym = XK_space;
        // Key code 0 is never a real key; XKeysymToKeycode returns it when the keyboard has no key
        // for the symbol. Both kinds of failure therefore end in one test.
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (code == 0) {
            std::fprintf(stderr, "x11driver: cannot type '%c'\n", c);
            return 2;
        }
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    }
    XSync(dpy, False);
    return 0;
}

// Names are X keysym names and case matters: "Return" works, "return" does not. Each key is
// released before the next is pressed, so a list of names is a sequence and cannot form a chord
// such as Ctrl+S.
int key(const std::vector<std::string> &names)
{
    for (const std::string &name : names) {
        const KeySym sym = XStringToKeysym(name.c_str());
        const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(dpy, sym);
        if (code == 0) {
            std::fprintf(stderr, "x11driver: no key \"%s\"\n", name.c_str());
            return 2;
        }
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
    }
    XSync(dpy, False);
    return 0;
}

// A window manager stamps the request with the time of the click on its
// close box; a zero-length property change on a window of our own yields a
// real server time to stand for it.
Time serverTime()
{
    const Window own =
            XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, nullptr);
    // Has to come before the property change, or the server would send no PropertyNotify and
    // XWindowEvent below would block for good.
    XSelectInput(dpy, own, PropertyChangeMask);
    const Atom stamp = atom("X11DRIVER_TIMESTAMP");
    // Appending nothing leaves the value as it was but still produces the event, which carries the
    // server's time.
    XChangeProperty(dpy, own, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    XWindowEvent(dpy, own, PropertyChangeMask, &event);
    XDestroyWindow(dpy, own);
    return event.xproperty.time;
}

// Sends the request and returns without waiting for the window to go, since the client may ask the
// user first or refuse. The gone command does the waiting.
int close(Window w)
{
    const Atom protocols = atom("WM_PROTOCOLS");
    const Atom deleteWindow = atom("WM_DELETE_WINDOW");
    Atom *list = nullptr;
    int count = 0;
    xError = false;
    bool listed = false;
    // Fails both when the window has vanished and when it has no WM_PROTOCOLS property; either way
    // listed stays false. The list belongs to the caller and is freed here.
    if (XGetWMProtocols(dpy, w, &list, &count) && !xError) {
        listed = std::find(list, list + count, deleteWindow) != list + count;
        XFree(list);
    }
    // A window manager asks only a window that offers the protocol; it would
    // kill any other.
    if (!listed) {
        std::fprintf(stderr, "x11driver: window %lu does not offer WM_DELETE_WINDOW\n", w);
        return 1;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = w;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(deleteWindow);
    event.xclient.data.l[1] = long(serverTime());
    // With an empty event mask the server delivers the event to the client that created the
    // window, which is how WM_PROTOCOLS messages are meant to arrive.
    XSendEvent(dpy, w, False, NoEventMask, &event);
    // An error for a vanished window comes back asynchronously, so the round trip is needed before
    // xError can be read.
    XSync(dpy, False);
    return xError ? 1 : 0;
}

// Works for an id that is already invalid: the failed query makes viewable false, and the first
// attempt succeeds.
int gone(Window w, long timeoutMs)
{
    if (poll(timeoutMs, [w] { return !viewable(w); }))
        return 0;
    std::fprintf(stderr, "x11driver: window %lu still shown after %ld ms\n", w, timeoutMs);
    return 1;
}

// A piece of the screen as 0xRRGGBB values, row by row.
struct Grab {
    // The area actually read, in screen coordinates. After clipping by grab it can be smaller than
    // the area asked for, so loops should use these fields.
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<unsigned long> pixels;

    // Takes screen coordinates, not offsets into the piece. With left 10, top 20 and width 5,
    // at(12, 21) reads index 1 * 5 + 2 = 7. There is no range check; the point must lie inside the
    // grabbed area.
    unsigned long at(int x, int y) const { return pixels[size_t((y - top) * width + (x - left))]; }
};

// Counts the zero bits below a colour mask: 0xFF0000 gives 16, 0xFF00 gives 8 and 0xFF gives 0. A
// zero mask also gives 0, as the loop would otherwise never end.
int maskShift(unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Reads part of the root window, clipped to the default screen, and turns it into 0xRRGGBB values.
// It gives nullopt if nothing of the area is on the screen or the read fails.
std::optional<Grab> grab(int left, int top, int width, int height)
{
    const int screenW = DisplayWidth(dpy, DefaultScreen(dpy));
    const int screenH = DisplayHeight(dpy, DefaultScreen(dpy));
    Grab g;
    g.left = std::max(0, left);
    g.top = std::max(0, top);
    // Uses the unclipped left so that the right edge stays in place: left -5 with width 20 on a
    // wide enough screen becomes left 0 and width 15. Clipping also matters because XGetImage
    // fails with BadMatch for an area reaching outside the screen.
    g.width = std::min(screenW, left + width) - g.left;
    g.height = std::min(screenH, top + height) - g.top;
    if (g.width <= 0 || g.height <= 0)
        return std::nullopt;
    xError = false;
    XImage *image = XGetImage(dpy, DefaultRootWindow(dpy), g.left, g.top, unsigned(g.width), unsigned(g.height),
                              AllPlanes, ZPixmap);
    if (!image || xError)
        return std::nullopt;
    // The server's visual decides where each channel sits, so the shifts come from the image's own
    // masks. Channels are moved but not scaled, which gives 0xRRGGBB for masks eight bits wide.
    const int rs = maskShift(image->red_mask), gs = maskShift(image->green_mask), bs = maskShift(image->blue_mask);
    g.pixels.reserve(size_t(g.width) * size_t(g.height));
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            const unsigned long p = XGetPixel(image, x, y);
            const unsigned long r = (p & image->red_mask) >> rs;
            const unsigned long gr = (p & image->green_mask) >> gs;
            const unsigned long b = (p & image->blue_mask) >> bs;
            g.pixels.push_back((r << 16) | (gr << 8) | b);
        }
    XDestroyImage(image);
    return g;
}

int pixel(int x, int y)
{
    const auto g = grab(x, y, 1, 1);
    if (!g) {
        std::fprintf(stderr, "x11driver: (%d, %d) is off the screen\n", x, y);
        return 2;
    }
    std::printf("%06lx\n", g->at(x, y));
    return 0;
}

// Polls a single pixel and prints the time of the matching read. The last colour seen is kept for
// the error message.
int waitPixel(int x, int y, unsigned long wanted, long timeoutMs)
{
    unsigned long last = 0;
    long long foundNs = 0;
    const bool ok = poll(timeoutMs, [&] {
        const auto g = grab(x, y, 1, 1);
        // Stamped right after the read, before the comparison, so it stays as close as possible to
        // the moment the colour was on the screen.
        foundNs = nowNs();
        return g && (last = g->at(x, y)) == wanted;
    });
    if (!ok) {
        std::fprintf(stderr, "x11driver: (%d, %d) is %06lx, not %06lx, after %ld ms\n", x, y, last, wanted, timeoutMs);
        return 1;
    }
    std::printf("%lld\n", foundNs);
    return 0;
}

// Waits until the box shows something besides the background, then prints the commonest other
// colour and its pixel count. For text this tends to be the ink itself rather than the blended
// shades along its edges.
int ink(int left, int top, int width, int height, unsigned long background, long timeoutMs)
{
    unsigned long best = 0;
    size_t bestCount = 0;
    const bool ok = poll(timeoutMs, [&] {
        const auto g = grab(left, top, width, height);
        if (!g)
            return false;
        std::map<unsigned long, size_t> counts;
        for (unsigned long p : g->pixels)
            if (p != background)
                ++counts[p];
        bestCount = 0;
        // The map runs in ascending colour order and only a strictly larger count wins, so a tie
        // goes to the smaller value: 000000 and ff0000 with 5 pixels each give 000000.
        for (const auto &[colour, n] : counts)
            if (n > bestCount) {
                best = colour;
                bestCount = n;
            }
        return bestCount > 0;
    });
    if (!ok) {
        std::fprintf(stderr, "x11driver: nothing but %06lx in %dx%d+%d+%d after %ld ms\n", background, width, height,
                     left, top, timeoutMs);
        return 1;
    }
    std::printf("%06lx %zu\n", best, bestCount);
    return 0;
}

// Searches a square, not a circle: radius 3 covers 7x7 pixels centred on (x, y). The first hit
// from the top, then from the left, is printed, which need not be the one nearest the centre.
int findColour(unsigned long wanted, int x, int y, int radius, long timeoutMs)
{
    int foundX = 0, foundY = 0;
    const bool ok = poll(timeoutMs, [&] {
        const auto g = grab(x - radius, y - radius, 2 * radius + 1, 2 * radius + 1);
        if (!g)
            return false;
        // Runs over the clipped bounds, so a square that hangs over the screen's edge is searched
        // as far as it is visible.
        for (int py = g->top; py < g->top + g->height; ++py)
            for (int px = g->left; px < g->left + g->width; ++px)
                if (g->at(px, py) == wanted) {
                    foundX = px;
                    foundY = py;
                    return true;
                }
        return false;
    });
    if (!ok) {
        std::fprintf(stderr, "x11driver: no %06lx within %d px of (%d, %d)\n", wanted, radius, x, y);
        return 1;
    }
    std::printf("%d %d\n", foundX, foundY);
    return 0;
}

// Where text lies in a box: a line of text is a run of '#' rows.
int rows(int left, int top, int width, int height, unsigned long background)
{
    const auto g = grab(left, top, width, height);
    // A clipped piece is refused because the result must hold one mark per requested row, and
    // because the loops below pass the requested coordinates straight to at().
    if (!g || g->width != width || g->height != height) {
        std::fprintf(stderr, "x11driver: %dx%d+%d+%d is not all on the screen\n", width, height, left, top);
        return 2;
    }
    std::string marks;
    for (int y = top; y < top + height; ++y) {
        bool ink = false;
        // Stops at the first pixel that differs; one is enough to mark the row.
        for (int x = left; x < left + width && !ink; ++x)
            ink = g->at(x, y) != background;
        marks += ink ? '#' : '.';
    }
    std::printf("%s\n", marks.c_str());
    return 0;
}

// Writes a binary PPM: a short text header, then three bytes per pixel, row by row from the top.
// The file is not created if the screen could not be read.
int screenshot(const char *path)
{
    const auto g = grab(0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)));
    FILE *file = g ? std::fopen(path, "wb") : nullptr;
    if (!file)
        return 1;
    std::fprintf(file, "P6\n%d %d\n255\n", g->width, g->height);
    for (unsigned long p : g->pixels) {
        // Each cast keeps the low eight bits, so 0xFF8000 is written as the bytes FF, 80, 00.
        const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
        std::fwrite(rgb, 1, 3, file);
    }
    // Buffered data may reach the disk only here, so the result of fclose counts towards the exit
    // status.
    return std::fclose(file) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        usage();
    const std::string command = argv[1];
    // n is the number of arguments after the command; the 2 stands for the program name and the
    // command. wait-window takes 2, so argc must be 4.
    const auto args = [&](int n) {
        if (argc != n + 2)
            usage();
    };

    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "x11driver: cannot open display \"%s\"\n", XDisplayName(nullptr));
        return 2;
    }
    // Installed before the first command sends a request, since a window that vanishes during a
    // walk would otherwise end the program.
    XSetErrorHandler(recordError);

    int status = 2;
    if (command == "wait-window") {
        args(2);
        status = waitWindow(argv[2], number(argv[3]));
    } else if (command == "has-icon") {
        if (argc < 3)
            usage();
        std::vector<int> sizes;
        for (int i = 3; i < argc; ++i)
            sizes.push_back(int(number(argv[i])));
        if (sizes.empty())
            sizes = {16, 32, 48, 64, 128};
        status = hasIcon(windowArg(argv[2]), sizes);
    } else if (command == "click") {
        args(2);
        status = haveXTest() ? click(int(number(argv[2])), int(number(argv[3]))) : 2;
    } else if (command == "type") {
        args(1);
        status = haveXTest() ? type(argv[2]) : 2;
    } else if (command == "key") {
        if (argc < 3)
            usage();
        status = haveXTest() ? key(std::vector<std::string>(argv + 2, argv + argc)) : 2;
    } else if (command == "close") {
        args(1);
        status = close(windowArg(argv[2]));
    } else if (command == "gone") {
        args(2);
        status = gone(windowArg(argv[2]), number(argv[3]));
    } else if (command == "pixel") {
        args(2);
        status = pixel(int(number(argv[2])), int(number(argv[3])));
    } else if (command == "wait-pixel") {
        args(4);
        status = waitPixel(int(number(argv[2])), int(number(argv[3])), colourArg(argv[4]), number(argv[5]));
    } else if (command == "ink") {
        args(6);
        status = ink(int(number(argv[2])), int(number(argv[3])), int(number(argv[4])), int(number(argv[5])),
                     colourArg(argv[6]), number(argv[7]));
    } else if (command == "find-colour") {
        args(5);
        status = findColour(colourArg(argv[2]), int(number(argv[3])), int(number(argv[4])), int(number(argv[5])),
                            number(argv[6]));
    } else if (command == "rows") {
        args(5);
        status = rows(int(number(argv[2])), int(number(argv[3])), int(number(argv[4])), int(number(argv[5])),
                      colourArg(argv[6]));
    } else if (command == "screenshot") {
        args(1);
        status = screenshot(argv[2]);
    } else {
        usage();
    }
    // Also flushes requests still queued, such as key events sent before a character that could
    // not be typed.
    XCloseDisplay(dpy);
    return status;
}
