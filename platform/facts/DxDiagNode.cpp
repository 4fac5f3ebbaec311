/*
 * Builds typed values and a tree of named nodes whose lookups return pointers into its vectors, so
 * adding to a node can leave earlier pointers dangling.
 */
#include "platform/facts/DxDiagFacts.h"

namespace platform::facts {

DxDiagValue DxDiagValue::ofText(std::string text)
{
    DxDiagValue v;
    v.kind = Kind::Text;
    v.text = std::move(text);
    return v;
}

DxDiagValue DxDiagValue::ofNumber(DWORD number)
{
    DxDiagValue v;
    v.kind = Kind::Number;
    v.number = number;
    return v;
}

DxDiagValue DxDiagValue::ofFlag(bool flag)
{
    DxDiagValue v;
    v.kind = Kind::Flag;
    v.flag = flag;
    return v;
}

const DxDiagValue* DxDiagNode::property(const std::string& name) const
{
    for (const auto& [key, value] : properties) {
        if (key == name) return &value;
    }
    return nullptr;
}

const DxDiagNode* DxDiagNode::child(const std::string& name) const
{
    for (const auto& [key, node] : children) {
        if (key == name) return &node;
    }
    return nullptr;
}

DxDiagNode& DxDiagNode::set(const std::string& name, DxDiagValue value)
{
    // Replacing in place keeps the property's position and avoids a second entry that property
    // would never reach.
    for (auto& [key, existing] : properties) {
        if (key == name) {
            existing = std::move(value);
            return *this;
        }
    }
    properties.emplace_back(name, std::move(value));
    return *this;
}

DxDiagNode& DxDiagNode::addChild(const std::string& name, DxDiagNode node)
{
    children.emplace_back(name, std::move(node));
    // This is the new child, not the parent, so chained calls fill the child. A repeated name is
    // appended again, and child finds the first.
    return children.back().second;
}

}  // namespace platform::facts
