// Tree copies (Instantiate) and the templates they are made from.
#include "engine/core/EngineDetail.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"

namespace engine {
namespace detail {
// Kept by the registry of Templates.
SceneObject* BuildRegisteredTemplate(const std::string& name);
}  // namespace detail

using detail::WalkTree;

// Works in two passes: every original handle in the tree is first paired with a reserved one, and
// only then are objects constructed, so the pairs are complete whichever object refers to which.
// The first source visited must be the root, as the first copy is taken for it.
SceneObject* Engine::Copy(const SceneObject& original, Transform* parent, const std::optional<CopyPose>& pose) {
    std::vector<SceneObject*> sources;
    WalkTree(const_cast<SceneObject&>(original), [&](SceneObject& o) { sources.push_back(&o); });

    detail::CopyContext context;
    for (SceneObject* s : sources) {
        context.Add(s->Handle(), detail::ReserveHandle());
        for (const auto& c : s->m_components) {
            // A component on its way out is not copied, so it gets no slot either.
            if (!c->m_life.Leaving()) context.Add(c->Handle(), detail::ReserveHandle());
        }
    }
    std::vector<std::unique_ptr<SceneObject>> copies;
    copies.reserve(sources.size());
    {
        detail::CopyScope scope(context);
        // The copy constructor is private to the engine, so make_unique cannot reach it.
        for (SceneObject* s : sources) copies.push_back(std::unique_ptr<SceneObject>(new SceneObject(*s)));
        scope.Commit();
    }

    // Without a parent the copy lands in the creation scene, which is the template scene while a
    // template is being built.
    Scene& target = parent ? *parent->GetObject()->m_scene : *m_creationScene;
    SceneObject* root = copies.front().get();
    root->SetName(original.name() + "(Clone)");
    // The original's parent lies outside the copied tree, so the link is cleared before any new
    // parent is set.
    root->transform()->m_parent.Reset();
    root->transform()->TouchTree();
    for (auto& copy : copies) {
        copy->m_scene = &target;
        target.m_objects.push_back(std::move(copy));
    }
    if (parent) root->transform()->SetParent(parent, false);
    // Applied after parenting because the pose is in world space, and before any Awake can read
    // it.
    if (pose) {
        root->transform()->SetPosition(pose->position);
        root->transform()->SetRotation(pose->rotationDeg);
    }
    const bool parentActive = parent == nullptr || parent->GetObject()->activeInHierarchy();
    // Only settles the active flags; hooks wait for the batch below, which ends once the whole
    // tree is queued. Copies in a scene that is not live are not queued.
    RefreshActive(*root, parentActive, false);
    if (target.IsLive()) {
        AwakeBatch batch;
        WalkTree(*root, [&](SceneObject& o) {
            if (!o.activeInHierarchy()) return;
            for (const auto& c : o.m_components) m_awakeBatch.emplace_back(c.get());
        });
    }
    return root;
}

Ref<SceneObject> Engine::LoadTemplate(const std::string& name) {
    // An entry whose object is gone reads empty and is built again. An unknown name is stored as
    // an empty reference too, so asking again logs again.
    if (auto it = m_templates.find(name); it != m_templates.end() && it->second) return it->second;
    Scene* previous = m_creationScene;
    m_creationScene = m_templateScene.get();
    SceneObject* root = nullptr;
    if (!Templates::IsRegistered(name)) {
        Log::Error("# template not found : ", name);
    } else {
        root = detail::BuildRegisteredTemplate(name);
    }
    // Restores the saved scene rather than the active one, since a builder may itself load another
    // template.
    m_creationScene = previous;
    m_templates[name] = Ref<SceneObject>(root);
    return Ref<SceneObject>(root);
}

}  // namespace engine
