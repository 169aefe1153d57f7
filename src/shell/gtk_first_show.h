#pragma once

// When a window of the program's own pages goes on the screen. Names no
// toolkit type: the GTK window carries out what this decides.
//
// A web view paints only while its window is mapped, and the first frame of
// a page takes a while once it is; a window mapped before its page has
// painted shows its flat background meanwhile. So a window of the program's
// own pages keeps its web view on a stage (a window off the screen that the
// engine paints as if it were shown) while its page loads, and its first
// show waits until the page reports its first paint. Then the view moves
// into the real window and the window is mapped with the painted page. A
// window hidden again before that is never mapped; a page that never reports
// is put on the screen (or parked) when the wait runs out. A view that has
// painted and is not to be shown is parked in the hidden real window, where
// the engine stops painting it; it comes back at once when the window is
// shown. A new document in a parked window goes back on the stage.

#include <cstdint>

namespace tolvane::shell {

class FirstShowGate {
  public:
    // Where the web view is.
    enum class Place {
        Stage,     // on the stage, painting, the real window unmapped
        Parked,    // in the real window, which is hidden
        OnScreen,  // in the real window, which is shown
    };

    // What the window does in answer to one event, in this order: move the
    // view, then show (and present) or hide the real window, then the timer.
    struct Actions {
        bool to_stage = false;   // move the view onto the stage
        bool to_window = false;  // move the view into the real window
        bool show = false;       // show the real window
        bool present = false;    // show, raise and focus it
        bool hide = false;       // hide the real window
        bool arm_wait = false;   // start the wait for the first paint
        bool stop_wait = false;  // the wait is over
        bool operator==(const Actions&) const = default;
    };

    // `staged`: the view starts on the stage (a window of the program's own
    // pages); otherwise it is in the real window from the start and every
    // request acts at once, as for any window.
    static FirstShowGate start(bool staged, Actions* actions = nullptr) {
        FirstShowGate gate;
        gate.staging_ = staged;
        gate.place_ = staged ? Place::Stage : Place::Parked;
        if (actions != nullptr) *actions = Actions{.arm_wait = staged};
        return gate;
    }

    Place place() const { return place_; }
    // Waiting for the first paint of the page (which may still be loading).
    bool awaiting_paint() const { return place_ == Place::Stage; }
    // Shown, or to be shown once painted.
    bool visible() const { return place_ == Place::OnScreen || show_pending_; }
    bool show_pending() const { return show_pending_; }
    bool painted() const { return painted_; }

    Actions show() { return request(false); }
    // Show, raise and focus; a hidden window is shown by it.
    Actions focus() { return request(true); }

    Actions hide() {
        Actions a;
        if (place_ == Place::Stage) {
            show_pending_ = false;
            focus_pending_ = false;
            park(a);
            return a;
        }
        place_ = Place::Parked;
        a.hide = true;
        return a;
    }

    // The page has reported the first paint of its document.
    Actions painted_now() {
        painted_ = true;
        Actions a;
        if (place_ == Place::Stage) leave_stage(a);
        return a;
    }

    // The wait for the first paint has run out.
    Actions wait_over() {
        Actions a;
        if (place_ == Place::Stage) leave_stage(a);
        return a;
    }

    // A new document replaces the page. One that loads in a parked window
    // goes onto the stage, so that it is painted when the window is shown.
    Actions document_committed() {
        painted_ = false;
        Actions a;
        if (staging_ && place_ == Place::Parked) {
            place_ = Place::Stage;
            a.to_stage = true;
            a.arm_wait = true;
        }
        return a;
    }

  private:
    Actions request(bool focus) {
        Actions a;
        if (place_ == Place::Stage && !painted_) {
            show_pending_ = true;
            focus_pending_ = focus_pending_ || focus;
            return a;
        }
        if (place_ == Place::Stage) {
            a.to_window = true;
            a.stop_wait = true;
        }
        place_ = Place::OnScreen;
        (focus ? a.present : a.show) = true;
        return a;
    }

    // Off the stage: onto the screen when a show is waiting, else parked.
    void leave_stage(Actions& a) {
        if (!show_pending_) {
            park(a);
            return;
        }
        a.to_window = true;
        a.stop_wait = true;
        (focus_pending_ ? a.present : a.show) = true;
        show_pending_ = false;
        focus_pending_ = false;
        place_ = Place::OnScreen;
    }

    void park(Actions& a) {
        a.to_window = true;
        a.stop_wait = true;
        place_ = Place::Parked;
    }

    bool staging_ = false;
    Place place_ = Place::Parked;
    bool painted_ = false;
    bool show_pending_ = false;
    bool focus_pending_ = false;
};

}  // namespace tolvane::shell
