#pragma once

#include <string>

// The name the editor's lists show for a catalogue file name: the word before
// the last once the punctuation is blanked out, so "data/models/kiosk.vxo"
// gives "kiosk". A text of one word gives that word, one of none an empty text.
std::string SecondLastWord(std::string text);
