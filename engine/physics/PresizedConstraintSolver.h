#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine {

// Bullet's sequential impulse solver with its working arrays given room up front. The arrays
// only ever grow, each time a step has more contacts than any before; reserving what a busy
// city step needs keeps that growth (a heap call and a copy) out of the frames of play. A step
// that needs more still grows them as Bullet's own solver would, and solves the same.
class PresizedConstraintSolver : public btSequentialImpulseConstraintSolver {
public:
    struct Room {
        int bodies;    // solver bodies of a step, the fixed one included
        int contacts;  // contact points of a step
    };
    explicit PresizedConstraintSolver(Room room);
    ~PresizedConstraintSolver() override;

    // The room the arrays have now.
    Room room() const;
};

}  // namespace engine
