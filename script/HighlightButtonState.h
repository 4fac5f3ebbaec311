// The pointer state of the buttons that share one highlight layer; each field
// holds a button number, 0 for none.
#pragma once

struct HighlightButtonState {
    int hovered;     // under the pointer this frame, not pressed
    int overShown;   // whose mouse-over image the shared layer shows
    int pressed;     // held this frame
    int pressShown;  // whose pressed image the shared layer shows
};
