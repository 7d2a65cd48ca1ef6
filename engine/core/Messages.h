#pragma once
// Named handlers a component publishes, each taking one std::any. The message box's answers and
// the buttons' click lists reach components through these.
#include <any>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;
class SceneObject;

class MessageTable {
public:
    using Handler = std::function<void(Component&, const std::any&)>;

    template <class T>
    void On(std::string name, void (T::*method)(std::any)) {
        Add(std::move(name), [method](Component& c, const std::any& v) { (static_cast<T&>(c).*method)(v); });
    }
    template <class T>
    void On(std::string name, void (T::*method)(const std::any&)) {
        Add(std::move(name), [method](Component& c, const std::any& v) { (static_cast<T&>(c).*method)(v); });
    }
    template <class T>
    void On(std::string name, void (T::*method)()) {
        Add(std::move(name), [method](Component& c, const std::any&) { (static_cast<T&>(c).*method)(); });
    }
    /// A typed argument: a value of another type is logged and the handler is not called.
    template <class T, class A>
    void On(std::string name, void (T::*method)(A)) {
        using Value = std::decay_t<A>;
        std::string label = name;
        Add(std::move(name), [method, label](Component& c, const std::any& v) {
            if (const Value* value = std::any_cast<Value>(&v)) {
                (static_cast<T&>(c).*method)(*value);
            } else {
                ReportBadArgument(label);
            }
        });
    }

    /// Calls the handler of that name; false when there is none.
    bool Call(Component& self, const std::string& name, const std::any& value) const;
    bool Has(const std::string& name) const;

private:
    void Add(std::string name, Handler handler);
    static void ReportBadArgument(const std::string& name);
    std::vector<std::pair<std::string, Handler>> m_handlers;
};

/// Whether SendMessage of that name to `target` reaches a handler: one of its components has it.
bool HasHandler(const SceneObject& target, const std::string& name);

}  // namespace engine
