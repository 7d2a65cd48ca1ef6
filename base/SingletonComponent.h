#pragma once
// One live object per manager class, reached through T::instance(): the accessor finds the live
// object, else searches the loaded scenes, else creates "Singleton <T>" that survives scene loads.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

template <class T>
class SingletonComponent : public engine::ComponentOf<T, engine::Behaviour> {
public:
    static T* instance() {
        if (T* live = m_Instance.Get()) return live;
        m_Instance = engine::Ref<T>(engine::FindObjectOfType<T>());
        if (!m_Instance) {
            engine::SceneObject* object = engine::CreateObject("Singleton " + TypeName());
            m_Instance = engine::Ref<T>(object->AddComponent<T>());
            engine::SceneManager::MarkSurvivor(object);
        }
        return m_Instance.Get();
    }
    /// The live object, or null; never creates one.
    static T* existing() { return m_Instance.Get(); }
    static void DestroyInstance() { m_Instance.Reset(); }

    static std::string TypeName() {
        int status = 0;
        std::unique_ptr<char, decltype(&std::free)> name(
            abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
        std::string full = status == 0 && name ? std::string(name.get()) : std::string(typeid(T).name());
        // The bare class name, as a type name reads without its namespaces.
        const auto colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }

protected:
    // A deriving class with an Awake of its own skips this; the accessor finds it by search.
    void Awake() override {
        if (!m_Instance) m_Instance = engine::Ref<T>(static_cast<T*>(this));
    }
    void OnApplicationQuit() override { m_Instance.Reset(); }

private:
    static inline engine::Ref<T> m_Instance;
};
