/*
 * Checks a cipher key by comparing its sorted copy with the alphabet and by looking for a letter
 * in its own place.
 */
#include "game/cipher_key.h"

#include <algorithm>

namespace game {

bool IsPermutationOfAlphabet(std::string_view key) {
    std::string sorted(key);
    std::sort(sorted.begin(), sorted.end());
    return sorted == kAlphabet;
}

char FixedLetter(std::string_view key) {
    for (std::size_t i = 0; i < key.size() && i < kAlphabet.size(); ++i)
        if (key[i] == kAlphabet[i]) return key[i];
    return 0;
}

}  // namespace game
