// One paint for a window's layout pass, however many its size handlers ask
// for. GUI thread only.
//
// wxAUI's frame manager and toolbars repaint at once (Update) in every size
// event they get. A layout pass that moves many of them, such as the one
// after a document's panes and tree are restored, then draws the whole
// window a dozen times in one frame, and the browser engine's page process,
// which waits for answers of this thread while its page loads, waits for
// all of those draws. While the window's frame clock lays the window out,
// its paints are held; the same frame's paint then draws everything asked
// for, once.
#pragma once

typedef struct _GtkWidget GtkWidget;

// For the toplevel `window`, from now until it is destroyed (across
// unrealize and realize).
void paintOncePerLayout(GtkWidget* window);
