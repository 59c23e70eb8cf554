/*
 * Gives a store object its accessors by name and the state a context tracks for it. A call first
 * turns the name into an index through the entity, then either reads the object's own arrays or
 * hands the work to the context. Attribute reads load a stub on the way, and attribute writes are
 * brought to the declared type before the context sees them. attach must come before any other
 * use, since it supplies the entity and sizes the arrays these indexes go into.
 */
#include "platform/store/ManagedObject.h"

#include <cmath>

#include "platform/foundation/Exception.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/ManagedObjectModel.h"

namespace pf {

namespace {

[[noreturn]] void wrongKind(const AttributeDescription& a, const Value& v) {
    throw Exception("InvalidArgumentException",
                    std::string("attribute ") + a.name + " (" + attributeTypeName(a.type) + ") cannot hold " + v.description());
}

// A boolean counts as 1 or 0, so it can be kept by the numeric attribute types.
std::optional<double> numberOf(const Value& v) {
    if (auto b = v.boolValue()) return *b ? 1.0 : 0.0;
    return v.numberValue();
}

std::int64_t integerOf(const AttributeDescription& a, const Value& v) {
    if (auto i = v.integerValue()) return *i;
    if (auto b = v.boolValue()) return *b ? 1 : 0;
    // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2. The bound lies just below
    // 2^63 (about 9.223e18), where the cast would be undefined. NaN and the infinities fail the
    // comparison and end in wrongKind.
    if (auto d = v.realValue(); d && std::fabs(*d) < 9.2e18) return static_cast<std::int64_t>(*d);
    wrongKind(a, v);
}

// The value as the attribute keeps it.
Value coerce(const AttributeDescription& a, Value v) {
    // Null is accepted for each type, which is how an attribute is cleared.
    if (v.isNull()) return v;
    switch (a.type) {
        // A number outside the range wraps to the low bits and is not refused: 70000 is kept as
        // 4464.
        case AttributeType::Integer16: return Value(static_cast<int>(static_cast<std::int16_t>(integerOf(a, v))));
        case AttributeType::Integer32: return Value(static_cast<int>(static_cast<std::int32_t>(integerOf(a, v))));
        case AttributeType::Integer64: return Value(static_cast<long long>(integerOf(a, v)));
        case AttributeType::Double:
            if (auto d = numberOf(v)) return Value(*d);
            break;
        case AttributeType::Float:
            // Rounding here, before setAttribute compares, means that setting 0.1 a second time
            // equals the kept single-precision value and marks no change.
            if (auto d = numberOf(v)) return Value(static_cast<double>(static_cast<float>(*d)));
            break;
        case AttributeType::Boolean:
            if (auto d = numberOf(v)) return Value(*d != 0.0);
            break;
        case AttributeType::String:
            if (v.string()) return v;
            break;
        case AttributeType::Date:
            if (v.dateValue()) return v;
            break;
        case AttributeType::Binary:
            if (v.data()) return v;
            break;
    }
    // A break out of the switch lands here: the value had no form the attribute can hold.
    wrongKind(a, v);
}

}  // namespace

ManagedObject::ManagedObject() = default;

ManagedObject::~ManagedObject() = default;

// toOne_ and toMany_ both get one slot per relationship of either kind, so a relationship's index
// fits both arrays.
void ManagedObject::attach(std::shared_ptr<const ManagedObjectModel> model, ObjectID id,
                           std::weak_ptr<ManagedObjectContext> context, bool valuesFollow) {
    model_ = std::move(model);
    id_ = id;
    context_ = std::move(context);
    const std::size_t attributes = id.entity->attributes().size();
    const std::size_t relationships = id.entity->relationships().size();
    // With a row to follow, applySnapshot replaces both arrays at once, so filling them with nulls
    // first would be wasted work.
    if (!valuesFollow) {
        values_.assign(attributes, Value());
        committed_.assign(attributes, Value());
    }
    toOne_.assign(relationships, std::nullopt);
    committedToOne_.assign(relationships, std::nullopt);
    toMany_.assign(relationships, std::nullopt);
    changedAttributes_.assign(attributes, false);
    changedRelationships_.assign(relationships, false);
}

const EntityDescription& ManagedObject::entity() const { return *id_.entity; }

std::shared_ptr<ManagedObjectContext> ManagedObject::managedObjectContext() const {
    // Detaching leaves context_ set, so the flag has to be tested as well as the pointer.
    return detached_ ? nullptr : context_.lock();
}

// If the context has been released, the stub stays unloaded and its null values are what the
// caller reads.
void ManagedObject::fire() const {
    if (loaded_ || detached_) return;
    if (auto context = context_.lock()) context->fulfilFault(const_cast<ManagedObject&>(*this));
}

Value ManagedObject::value(std::string_view key) const {
    // The name is resolved before the load, so an unknown one throws without a read from the
    // store.
    const std::size_t index = entity().requireAttribute(key);
    fire();
    return values_[index];
}

void ManagedObject::setValue(std::string_view key, Value value) {
    const std::size_t index = entity().requireAttribute(key);
    Value kept = coerce(entity().attributes()[index], std::move(value));
    if (auto context = managedObjectContext()) {
        context->setAttribute(*this, index, std::move(kept));
        return;
    }
    // Without a context there is nothing to track the change, so the value goes straight into the
    // array.
    values_[index] = std::move(kept);
}

std::optional<std::int64_t> ManagedObject::integerValue(std::string_view key) const {
    const Value v = value(key);
    if (auto b = v.boolValue()) return *b ? 1 : 0;
    return v.integerValue();
}

std::optional<double> ManagedObject::doubleValue(std::string_view key) const { return numberOf(value(key)); }

std::optional<bool> ManagedObject::boolValue(std::string_view key) const { return value(key).boolValue(); }

std::optional<std::string> ManagedObject::stringValue(std::string_view key) const { return value(key).stringValue(); }

std::optional<Date> ManagedObject::dateValue(std::string_view key) const { return value(key).dateValue(); }

std::optional<Data> ManagedObject::dataValue(std::string_view key) const {
    const Value v = value(key);
    // The bytes are copied out, because d points into the local v.
    if (const Data* d = v.data()) return *d;
    return std::nullopt;
}

// Returns null when there is no context as well as when nothing is linked. The result may be a
// stub.
std::shared_ptr<ManagedObject> ManagedObject::object(std::string_view relationship) const {
    const std::size_t index = entity().requireRelationship(relationship);
    auto context = managedObjectContext();
    return context ? context->relatedObject(const_cast<ManagedObject&>(*this), index) : nullptr;
}

void ManagedObject::setObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& target) {
    const std::size_t index = entity().requireRelationship(relationship);
    // Without a context the call does nothing, unlike setValue, because linking needs the context
    // to find the other side.
    if (auto context = managedObjectContext()) context->setRelatedObject(*this, index, target);
}

ManagedObjectList ManagedObject::objects(std::string_view relationship) const {
    const std::size_t index = entity().requireRelationship(relationship);
    auto context = managedObjectContext();
    return context ? context->relatedObjects(const_cast<ManagedObject&>(*this), index) : ManagedObjectList{};
}

void ManagedObject::addObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& target) {
    const std::size_t index = entity().requireRelationship(relationship);
    if (auto context = managedObjectContext()) context->addRelatedObject(*this, index, target);
}

void ManagedObject::removeObject(std::string_view relationship, const std::shared_ptr<ManagedObject>& target) {
    const std::size_t index = entity().requireRelationship(relationship);
    if (auto context = managedObjectContext()) context->removeRelatedObject(*this, index, target);
}

std::string ManagedObject::description() const {
    std::string text = "<" + entity().name() + " " + std::to_string(id_.primaryKey) + ">";
    if (detached_) return text + " (deleted)";
    // Describing an object never loads it. fulfilFault relies on this when it logs a stub whose
    // load has just failed.
    if (!loaded_) return text + " (fault)";
    text += " {";
    const auto& attributes = entity().attributes();
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        text += (i ? "; " : " ") + attributes[i].name + " = " + values_[i].description();
    }
    return text + " }";
}

}  // namespace pf
