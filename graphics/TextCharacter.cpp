/*
 * Stores one character as a NUL-terminated string that drawText can take directly.
 */
#include "graphics/TextCharacter.h"

TextCharacter::TextCharacter(char first, char second)
{
    code[0] = first;
    code[1] = second;
    code[2] = 0;
}
