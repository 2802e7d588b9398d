#include "viewer/colour_keys.h"

namespace viewer {
namespace {

constexpr int kForegrounds = 16, kBackgrounds = 8;

}  // namespace

void ChangeColour(Colours& c, ColourKey which) {
    switch (which) {
        case ColourKey::Text: c.text = (c.text + 1) % kForegrounds; break;
        case ColourKey::Topic: c.topic = (c.topic + 1) % kForegrounds; break;
        case ColourKey::Background:
            // Both foregrounds can take at most two of the eight values: this ends.
            do c.background = (c.background + 1) % kBackgrounds;
            while (c.background == c.topic || c.background == c.text);
            break;
    }
}

}  // namespace viewer
