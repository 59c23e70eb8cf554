#pragma once

#include <string>

namespace pf {

// How an attribute's values are kept: the store maps each type to one SQLite column type, and
// a value set on an object is brought to the type (a float keeps single precision).
enum class AttributeType { Integer16, Integer32, Integer64, Double, Float, Boolean, String, Date, Binary };

struct AttributeDescription {
    std::string name;
    AttributeType type = AttributeType::Integer64;
    // The file keeps an index of the column, for fetches that filter or sort on it.
    bool indexed = false;
};

const char* attributeTypeName(AttributeType type);

}  // namespace pf
