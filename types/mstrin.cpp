// Placeholder until the text helpers land: enough for the channel reader's numbers.
#include "types/mstrin.h"

int text_to_int(std::string_view text)
{
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            break;
        value = value * 10 + (c - '0');
    }
    return value;
}
