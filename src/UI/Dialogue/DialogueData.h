/*
 * Holds a call's id and lines, and hands both by name to any Io object callable with a key and a
 * field.
 */
#pragma once
#include <string>
#include <vector>

#include "UI/Dialogue/DialogueLineData.h"

// One story call: its lines in speaking order.
struct DialogueData {
    std::string id;
    std::vector<DialogueLineData> lines;

    DialogueData() = default;
    DialogueData(std::string _id, std::vector<DialogueLineData> _lines)
        : id(std::move(_id)), lines(std::move(_lines)) {}

    template <class Io>
    void Fields(Io& io) {
        io("id", id);
        io("lines", lines);
    }
};
