// Drops one file on whatever X window lies at a screen point, as a file manager would (XDND):
// the way a file dragged from outside reaches a Wine program as WM_DROPFILES.
// usage: xdnddrop X Y /unix/path    exit 0 when the target accepted and finished the drop.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

// One connection is opened in main and used by every helper.
static Display* dpy;
// The atoms are interned once in main before any message is sent.
static Atom aAware, aEnter, aPosition, aStatus, aDrop, aFinished, aLeave, aSelection, aCopy, aUriList, aTypeList;
// This 1×1 window lies off-screen and is never mapped. It owns XdndSelection, and its id goes as
// the source in every message.
static Window src;
// The text/uri-list body is a file URI with a CRLF. It is served on each selection request, and
// snprintf cuts a longer path to fit.
static char uri[8192];

// Monotonic seconds drive the timeouts, so a change of the wall clock cannot cut a wait short or
// stretch it.
static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// A window counts as a target when it has an XdndAware property of any type. Only one long is
// read, and the version it holds is ignored.
static int aware(Window w) {
  Atom type;
  int fmt;
  unsigned long n, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(dpy, w, aAware, 0, 1, False, AnyPropertyType, &type, &fmt, &n, &after, &data) != Success)
    return 0;
  if (data) XFree(data);
  return type != None;
}

// The XdndAware window under (x, y), searching from the top-most child down.
static Window targetAt(int x, int y) {
  // Each step maps the point into the current window and descends into the child that contains it.
  // The root is never returned, and 32 levels end the search.
  Window root = DefaultRootWindow(dpy), w = root, child;
  int tx, ty;
  for (int depth = 0; depth < 32; depth++) {
    if (!XTranslateCoordinates(dpy, root, w, x, y, &tx, &ty, &child)) return None;
    if (w != root && aware(w)) return w;
    if (child == None) return None;
    w = child;
  }
  return None;
}

// This sends a format-32 client message with five longs and flushes it at once, before the caller
// starts to wait.
static void sendMsg(Window to, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = to;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, to, False, NoEventMask, &e);
  XFlush(dpy);
}

// Serves requests for the dragged data; returns the client message of `want` (0 on timeout).
static int waitFor(Atom want, double seconds, XEvent* got) {
  double end = now() + seconds;
  int fd = ConnectionNumber(dpy);
  while (now() < end) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      // The target fetches the dragged data through this request. Only text/uri-list gets the URI;
      // any other target is refused with a None property.
      if (e.type == SelectionRequest) {
        XSelectionRequestEvent* r = &e.xselectionrequest;
        XEvent n;
        memset(&n, 0, sizeof n);
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = r->requestor;
        n.xselection.selection = r->selection;
        n.xselection.target = r->target;
        n.xselection.time = r->time;
        // A requestor that names no property gets the data in the property named by its target.
        Atom prop = r->property != None ? r->property : r->target;
        if (r->target == aUriList) {
          XChangeProperty(dpy, r->requestor, prop, aUriList, 8, PropModeReplace, (unsigned char*)uri, strlen(uri));
          n.xselection.property = prop;
        } else {
          n.xselection.property = None;
        }
        XSendEvent(dpy, r->requestor, False, NoEventMask, &n);
        XFlush(dpy);
      } else if (e.type == ClientMessage && e.xclient.message_type == want) {
        *got = e;
        return 1;
      }
    }
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    struct timeval tv = {0, 50000};
    // This waits up to 50 ms for more input so the loop does not spin. Other events are dropped.
    select(fd + 1, &fds, NULL, NULL, &tv);
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: xdnddrop X Y /unix/path\n");
    return 2;
  }
  int x = atoi(argv[1]), y = atoi(argv[2]);
  dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "xdnddrop: no display\n");
    return 2;
  }
  snprintf(uri, sizeof uri, "file://%s\r\n", argv[3]);
#define ATOM(v, n) v = XInternAtom(dpy, n, False)
  ATOM(aAware, "XdndAware"); ATOM(aEnter, "XdndEnter"); ATOM(aPosition, "XdndPosition");
  ATOM(aStatus, "XdndStatus"); ATOM(aDrop, "XdndDrop"); ATOM(aFinished, "XdndFinished");
  ATOM(aLeave, "XdndLeave"); ATOM(aSelection, "XdndSelection"); ATOM(aCopy, "XdndActionCopy");
  ATOM(aUriList, "text/uri-list"); ATOM(aTypeList, "XdndTypeList");
  src = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
  // The selection is taken before the enter message, so the target's request for the data finds an
  // owner.
  XSetSelectionOwner(dpy, aSelection, src, CurrentTime);
  Window target = targetAt(x, y);
  if (target == None) {
    fprintf(stderr, "xdnddrop: no drop target at %d,%d\n", x, y);
    return 1;
  }
  XEvent e;
  // The high byte 5 is the protocol version. Bit 0 is clear, so the types are the ones in the
  // message itself, here only text/uri-list.
  sendMsg(target, aEnter, (long)src, 5L << 24, (long)aUriList, 0, 0);
  // The root point is packed as x in the high 16 bits and y in the low 16 bits, and a copy is
  // asked for.
  sendMsg(target, aPosition, (long)src, 0, ((long)x << 16) | (y & 0xFFFF), CurrentTime, (long)aCopy);
  if (!waitFor(aStatus, 10, &e)) {
    fprintf(stderr, "xdnddrop: no status from 0x%lx\n", target);
    return 1;
  }
  // Bit 0 of the status's second long says whether the target accepts the drop.
  if (!(e.xclient.data.l[1] & 1)) {
    sendMsg(target, aLeave, (long)src, 0, 0, 0, 0);
    fprintf(stderr, "xdnddrop: 0x%lx refused the drop\n", target);
    return 1;
  }
  // After the drop the target asks for the selection, and waitFor answers that request while it
  // waits for XdndFinished.
  sendMsg(target, aDrop, (long)src, 0, CurrentTime, 0, 0);
  if (!waitFor(aFinished, 10, &e)) {
    fprintf(stderr, "xdnddrop: the drop never finished\n");
    return 1;
  }
  XCloseDisplay(dpy);
  return 0;
}
