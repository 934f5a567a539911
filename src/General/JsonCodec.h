#pragma once
// Reading and writing records as JSON, one field list per record:
//
//     template <class Io> void Fields(Io& io) { io("id", id); io("price", price); ... }
//
// JsonIn fills a record in place from an object (missing members keep their defaults, unknown members
// are ignored); JsonOut writes every field in that order through our JsonWriter. Reading is strict about
// types: a wrong JSON type throws JsonReadError naming the member's path, which the loader of the whole
// document catches. A null list, map, nested record or list element keeps the default, with a warning.
#include <cctype>
#include <cmath>
#include <string_view>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "General/JsonWriter.h"
#include "General/OrderedMap.h"
#include "General/EnumNames.h"
#include "General/Helper.h"
#include "engine/core/Log.h"

using Json = nlohmann::ordered_json;

class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonIn;
class JsonOut;

template <class T>
concept JsonRecord = requires(T& t, JsonIn& in) {
    t.Fields(in);
};

template <class T>
concept JsonNamedEnum = NamedEnum<T>;

template <class T, class Enable = void>
struct JsonCodec;

namespace JsonDetail {
// Whether messages may quote the text being read (map keys, unknown enum names). Off while an outside
// text (a pasted or downloaded save) is read: what the player pasted never reaches the log.
inline bool& EchoInput() {
    thread_local bool echo = true;
    return echo;
}
[[noreturn]] inline void Fail(const std::string& path, const char* expected, const Json& got) {
    throw JsonReadError("\"" + path + "\" must be " + expected + ", not " + got.type_name());
}
inline void NullKept(const std::string& path) {
    eng::Log::Warning("JSON value \"" + path + "\" is null; keeping the default");
}
template <class I>
I ReadInteger(const Json& j, const std::string& path) {
    if (j.is_number_integer()) {
        if (j.is_number_unsigned()) {
            auto u = j.get<uint64_t>();
            if (u <= static_cast<uint64_t>(std::numeric_limits<I>::max())) return static_cast<I>(u);
        } else {
            auto s = j.get<int64_t>();
            if (s >= std::numeric_limits<I>::min() && s <= std::numeric_limits<I>::max())
                return static_cast<I>(s);
        }
        // 64-bit fields (times in milliseconds) saturate: 2^63 and beyond read as the largest value.
        if constexpr (sizeof(I) == 8 && std::is_signed_v<I>)
            return j.is_number_unsigned() ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
        throw JsonReadError("\"" + path + "\" is out of range");
    }
    if (j.is_number_float()) {
        // A whole number written with a decimal point (5.0) is still that integer; 5.5 is not.
        double d = j.get<double>();
        // The upper bound is exclusive: the largest 64-bit value is not a double, and 2^63 converted
        // back would not fit.
        const double upper = std::is_signed_v<I> ? -static_cast<double>(std::numeric_limits<I>::min())
                                                 : static_cast<double>(std::numeric_limits<I>::max()) + 1.0;
        if (std::isfinite(d) && std::floor(d) == d) {
            if (d >= static_cast<double>(std::numeric_limits<I>::min()) && d < upper)
                return static_cast<I>(d);
            if constexpr (sizeof(I) == 8 && std::is_signed_v<I>)
                return d > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min();
            throw JsonReadError("\"" + path + "\" is out of range");
        }
        throw JsonReadError("\"" + path + "\" must be a whole number");
    }
    Fail(path, "an integer", j);
}
inline double ReadFloating(const Json& j, const std::string& path) {
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Fail(path, "a number", j);
}
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
template <class V>
V MakeForKey(const std::string& key) {
    if constexpr (std::is_constructible_v<V, std::string>)
        return V(key);
    else
        return V{};
}
}  // namespace JsonDetail

class JsonIn {
public:
    JsonIn(const Json& object, const std::string& path) : object_(object), path_(path) {}
    template <class T>
    void operator()(const char* name, T& field) {
        auto it = object_.find(name);
        if (it == object_.end()) return;
        JsonCodec<T>::Read(*it, field, path_.empty() ? std::string(name) : path_ + "." + name);
    }

private:
    const Json& object_;
    const std::string& path_;
};

class JsonOut {
public:
    explicit JsonOut(JsonWriter& w) : w_(w) {}
    template <class T>
    void operator()(const char* name, const T& field) {
        w_.Key(name);
        JsonCodec<T>::Write(w_, field);
    }

private:
    JsonWriter& w_;
};

// Reads `json` into a record (or any supported value); throws JsonReadError on a wrong type.
template <class T>
void ReadJson(const Json& json, T& value, const std::string& path = "") {
    JsonCodec<T>::Read(json, value, path);
}
template <class T>
void WriteJson(JsonWriter& w, const T& value) {
    JsonCodec<T>::Write(w, value);
}

template <>
struct JsonCodec<std::string> {
    static void Read(const Json& j, std::string& v, const std::string& path) {
        if (j.is_null())
            v.clear();
        else if (j.is_string())
            v = j.get<std::string>();
        else
            JsonDetail::Fail(path, "a string", j);
    }
    static void Write(JsonWriter& w, const std::string& v) { w.String(v); }
};

template <>
struct JsonCodec<std::optional<std::string>> {
    static void Read(const Json& j, std::optional<std::string>& v, const std::string& path) {
        if (j.is_null())
            v.reset();
        else if (j.is_string())
            v = j.get<std::string>();
        else
            JsonDetail::Fail(path, "a string", j);
    }
    static void Write(JsonWriter& w, const std::optional<std::string>& v) {
        if (v)
            w.String(*v);
        else
            w.Null();
    }
};

template <>
struct JsonCodec<bool> {
    static void Read(const Json& j, bool& v, const std::string& path) {
        if (!j.is_boolean()) JsonDetail::Fail(path, "true or false", j);
        v = j.get<bool>();
    }
    static void Write(JsonWriter& w, bool v) { w.Bool(v); }
};

template <>
struct JsonCodec<int> {
    static void Read(const Json& j, int& v, const std::string& path) {
        v = JsonDetail::ReadInteger<int>(j, path);
    }
    static void Write(JsonWriter& w, int v) { w.Int(v); }
};

template <>
struct JsonCodec<int64_t> {
    static void Read(const Json& j, int64_t& v, const std::string& path) {
        v = JsonDetail::ReadInteger<int64_t>(j, path);
    }
    static void Write(JsonWriter& w, int64_t v) { w.Int(v); }
};

template <>
struct JsonCodec<double> {
    static void Read(const Json& j, double& v, const std::string& path) {
        v = JsonDetail::ReadFloating(j, path);
    }
    static void Write(JsonWriter& w, double v) { w.Double(v); }
};

template <>
struct JsonCodec<float> {
    static void Read(const Json& j, float& v, const std::string& path) {
        v = static_cast<float>(JsonDetail::ReadFloating(j, path));
    }
    static void Write(JsonWriter& w, float v) { w.Float(v); }
};

// Enums of the design tables: the member name (letter case ignored) or its number; written as the name.
template <JsonNamedEnum E>
struct JsonCodec<E> {
    static void Read(const Json& j, E& v, const std::string& path) {
        if (j.is_string()) {
            const auto& text = j.get_ref<const std::string&>();
            for (const auto& entry : EnumNames<E>::entries)
                if (JsonDetail::EqualsIgnoreCase(entry.name, text)) {
                    v = entry.value;
                    return;
                }
            throw JsonReadError("\"" + path + "\" names no member" +
                                (JsonDetail::EchoInput() ? ": " + text : std::string()));
        } else if (j.is_number()) {
            v = static_cast<E>(JsonDetail::ReadInteger<int>(j, path));
        } else {
            JsonDetail::Fail(path, "an enum name", j);
        }
    }
    static void Write(JsonWriter& w, E v) {
        for (const auto& entry : EnumNames<E>::entries)
            if (entry.value == v) return w.String(entry.name);
        w.Int(static_cast<int64_t>(v));
    }
};

template <JsonRecord R>
struct JsonCodec<R> {
    static void Read(const Json& j, R& v, const std::string& path) {
        if (j.is_null()) return JsonDetail::NullKept(path);
        if (!j.is_object()) JsonDetail::Fail(path, "an object", j);
        JsonIn in(j, path);
        v.Fields(in);
        if constexpr (requires { v.AfterRead(); }) v.AfterRead();
    }
    static void Write(JsonWriter& w, const R& v) {
        w.BeginObject();
        JsonOut out(w);
        const_cast<R&>(v).Fields(out);  // Fields only reads when handed a JsonOut
        w.EndObject();
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& v, const std::string& path) {
        if (j.is_null()) return JsonDetail::NullKept(path);
        if (!j.is_array()) JsonDetail::Fail(path, "an array", j);
        for (size_t i = 0; i < j.size(); ++i) {
            std::string elementPath = path + "[" + std::to_string(i) + "]";
            if (j[i].is_null()) {
                JsonDetail::NullKept(elementPath);
                continue;
            }
            T element{};
            JsonCodec<T>::Read(j[i], element, elementPath);
            v.push_back(std::move(element));
        }
    }
    static void Write(JsonWriter& w, const std::vector<T>& v) {
        w.BeginArray();
        for (const auto& e : v) JsonCodec<T>::Write(w, e);
        w.EndArray();
    }
};

template <class V>
struct JsonCodec<OrderedMap<std::string, V>> {
    static void Read(const Json& j, OrderedMap<std::string, V>& m, const std::string& path) {
        if (j.is_null()) return JsonDetail::NullKept(path);
        if (!j.is_object()) JsonDetail::Fail(path, "an object", j);
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string key = JsonDetail::EchoInput() ? it.key() : "<entry>";
            std::string entryPath = path.empty() ? key : path + "." + key;
            if (it.value().is_null()) {
                JsonDetail::NullKept(entryPath);
                continue;
            }
            V value = JsonDetail::MakeForKey<V>(it.key());
            JsonCodec<V>::Read(it.value(), value, entryPath);
            m.Set(it.key(), std::move(value));
        }
    }
    static void Write(JsonWriter& w, const OrderedMap<std::string, V>& m) {
        w.BeginObject();
        for (const auto& [key, value] : m) {
            w.Key(key);
            JsonCodec<V>::Write(w, value);
        }
        w.EndObject();
    }
};
