/*
 * Hands the engine's own component types to the registry it is given, one call per type, from
 * transform and interface to rendering, audio and physics. It keeps nothing itself: whatever is
 * known about a type afterwards is held by the registry.
 */
#include "engine/scene/EngineComponents.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

// Each type is named by its concrete class. Button's base Selectable has no entry of its own,
// because Button::Reflect takes in the base's fields through Inherit. A binding written as
// "Type.Operation" is checked against this registry too.
void RegisterEngineComponents(ComponentRegistry& r) {
    r.RegisterComponent<Transform>();
    r.RegisterComponent<Canvas>();
    r.RegisterComponent<RectTransform>();
    r.RegisterComponent<Text>();
    r.RegisterComponent<Image>();
    r.RegisterComponent<Button>();
    r.RegisterComponent<Toggle>();
    r.RegisterComponent<CanvasGroup>();
    r.RegisterComponent<Scrollbar>();
    r.RegisterComponent<Camera>();
    r.RegisterComponent<LineRenderer>();
    r.RegisterComponent<ParticleSystem>();
    r.RegisterComponent<SpriteRenderer>();
    r.RegisterComponent<MeshRenderer>();
    r.RegisterComponent<Animator>();
    r.RegisterComponent<AudioSource>();
    r.RegisterComponent<Rigidbody>();
    r.RegisterComponent<BoxCollider>();
    r.RegisterComponent<SphereCollider>();
    r.RegisterComponent<CapsuleCollider>();
}

}  // namespace engine
