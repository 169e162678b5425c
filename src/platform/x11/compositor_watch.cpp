#include "platform/x11/compositor_watch.h"

#include <X11/extensions/Xfixes.h>
#include <X11/extensions/shape.h>

#include <string>

namespace velora::platform::x11 {

CompositorWatch::CompositorWatch(XConnection& x) : x_(x) {
    Display* d = x_.display();
    selection_ = x_.atom("_NET_WM_CM_S" + std::to_string(x_.screen()));
    int shape_event_base = 0;
    int error_base = 0;
    has_shape_ = XShapeQueryExtension(d, &shape_event_base, &error_base) != 0;
    if (XFixesQueryExtension(d, &fixes_event_base_, &error_base) != 0) {
        int major = 0;
        int minor = 0;
        has_fixes_ = XFixesQueryVersion(d, &major, &minor) != 0 && major >= 1;
    }
    if (has_fixes_) {
        // A new owner, and the owner's window or connection going away: a manager that quits or
        // crashes gives up the selection in one of these ways.
        XFixesSelectSelectionInput(d, x_.root(), selection_,
                                   XFixesSetSelectionOwnerNotifyMask |
                                       XFixesSelectionWindowDestroyNotifyMask |
                                       XFixesSelectionClientCloseNotifyMask);
    }
    present_ = XGetSelectionOwner(d, selection_) != None;
}

bool CompositorWatch::handle_event(const XEvent& event) {
    if (!has_fixes_ || event.type != fixes_event_base_ + XFixesSelectionNotify) {
        return false;
    }
    const auto& notify = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
    if (notify.selection != selection_) {
        return false;
    }
    present_ = notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != None;
    return true;
}

bool CompositorWatch::recheck() {
    const bool was = present_;
    present_ = XGetSelectionOwner(x_.display(), selection_) != None;
    return present_ != was;
}

}  // namespace velora::platform::x11
