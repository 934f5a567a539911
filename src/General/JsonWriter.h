#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Our own JSON text writer for the save document and the design tables. nlohmann's dump would write
// floats at double precision (0.1f as 0.10000000149011612) and drop ".0" from whole numbers; the save
// keeps the exact number form its stored files have always had:
// shortest round-trip text at the field's own precision, ".0" on whole numbers, an "E+21" exponent
// form past the precision's digits, and NaN / infinities as strings. Two-space indent, one member per line.
class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view name);
    void Null();
    void Bool(bool value);
    void Int(int64_t value);
    void Double(double value);
    void Float(float value);
    void String(std::string_view value);

    const std::string& Text() const { return out_; }

    // Shortest text that reads back to the same value at that precision, in the general form
    // ("0.1", "1500", "2E+21", "1E-05"); no ".0" added. NaN and infinities as "NaN", "Infinity", "-Infinity".
    static std::string ShortestText(double value);
    static std::string ShortestText(float value);
    // The JSON number form: ShortestText with ".0" added when it has neither "." nor an exponent.
    // Non-finite values give their quoted string.
    static std::string NumberText(double value);
    static std::string NumberText(float value);
    static std::string Quote(std::string_view text);

private:
    struct Level {
        bool isObject;
        int count;
    };
    void BeforeValue();
    void Close(char bracket);
    void NewLine();
    std::string out_;
    std::vector<Level> stack_;
    bool afterKey_ = false;
};
