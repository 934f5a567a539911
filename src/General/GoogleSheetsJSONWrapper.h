#pragma once
#include <string>
#include <vector>

// The spreadsheet service's values response for one sheet: row 0 holds the column names. Our sheets
// are CSV files in the repository, which the importer reads into the same shape.
struct GoogleSheetsJSONWrapper {
    std::string range;
    std::string majorDimension = "ROWS";
    std::vector<std::vector<std::string>> values;
    // Not part of the response: the source line of each row, for error messages (CSV only).
    std::vector<int> sourceLines;

    template <class Io>
    void Fields(Io& io) {
        io("range", range);
        io("majorDimension", majorDimension);
        io("values", values);
    }
};
