#pragma once
// What plays a pooled effect over its short life (a burst, a ring). A pool can switch every
// copy's player off at once, leaving the objects themselves as they are.
#include "engine/core/Component.h"

class EffectAnimator : public engine::Behaviour {};
