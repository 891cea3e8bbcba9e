/*
 * Writes the bytes under the wanted console code page, then restores the old page only if it was
 * switched.
 */
#include "code_page_switch.h"

void WriteInCodePage(const ConsoleCodePage& Console, unsigned Wanted, const char* Bytes, std::size_t Count) {
    const unsigned Previous = Console.Read();
    // A page of 0 could not be read, so it is left alone; a refused switch needs no restore.
    const bool Switched = Previous != 0 && Previous != Wanted && Console.Set(Wanted);
    Console.Write(Bytes, Count);
    if (Switched) {
        Console.Set(Previous);
    }
}
