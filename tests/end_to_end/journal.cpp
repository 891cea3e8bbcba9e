/*
 * Reads the simulated unit's journal file into entries, one per line, and offers lookups over the
 * result. ReadJournal splits each line into whitespace-separated words: a word without '=' is the
 * event name, and key=value words fill the time, report size and x87 word fields, or otherwise the
 * argument map. EntriesOf and EventNames then filter or project the parsed list, keeping its
 * order. Argument and Number read an argument back, giving a fixed placeholder when it is absent.
 */
#include "journal.h"

#include <cstdlib>
#include <sstream>

#include "child_process.h"

std::string JournalEntry::Argument(const std::string& Name) const {
    const auto Found = Arguments.find(Name);
    // An absent name yields "<missing>", so a test comparing it fails with a readable value
    // instead of an empty string.
    return Found == Arguments.end() ? "<missing>" : Found->second;
}

long long JournalEntry::Number(const std::string& Name) const {
    // Base-10 parse of the argument's text: "12x" gives 12, while "<missing>" or text with no
    // leading digits gives 0.
    return std::strtoll(Argument(Name).c_str(), nullptr, 10);
}

std::vector<JournalEntry> ReadJournal(const std::string& Path) {
    std::vector<JournalEntry> Journal;
    std::istringstream Lines(ReadWholeFile(Path));
    std::string Line;
    while (std::getline(Lines, Line)) {
        JournalEntry Entry;
        std::istringstream Words(Line);
        std::string Word;
        while (Words >> Word) {
            const auto Equals = Word.find('=');
            if (Equals == std::string::npos) {
                // If a line holds several bare words, the last one becomes the event.
                Entry.Event = Word;
                continue;
            }
            const std::string Key = Word.substr(0, Equals);
            const std::string Value = Word.substr(Equals + 1);
            if (Key == "t") {
                Entry.Nanoseconds = std::strtoull(Value.c_str(), nullptr, 10);
            } else if (Key == "out") {
                Entry.ReportBytes = std::strtoll(Value.c_str(), nullptr, 10);
            } else if ((Key == "fpu" || Key == "fsw") && Value == "none") {
                Entry.HasFloatWords = false;
            } else if (Key == "fpu") {
                // Parsed as hexadecimal, so "27f" gives 0x27F.
                Entry.FloatControlWord = static_cast<unsigned>(std::strtoul(Value.c_str(), nullptr, 16));
            } else if (Key == "fsw") {
                Entry.FloatStatusWord = static_cast<unsigned>(std::strtoul(Value.c_str(), nullptr, 16));
            } else {
                // A repeated key keeps its last value.
                Entry.Arguments[Key] = Value;
            }
        }
        // A blank line still adds an entry, with an empty event and no arguments.
        Journal.push_back(Entry);
    }
    return Journal;
}

std::vector<JournalEntry> EntriesOf(const std::vector<JournalEntry>& Journal, const std::string& Event) {
    std::vector<JournalEntry> Found;
    for (const JournalEntry& Entry : Journal) {
        if (Entry.Event == Event) {
            Found.push_back(Entry);
        }
    }
    return Found;
}

std::vector<std::string> EventNames(const std::vector<JournalEntry>& Journal) {
    std::vector<std::string> Names;
    for (const JournalEntry& Entry : Journal) {
        Names.push_back(Entry.Event);
    }
    return Names;
}
