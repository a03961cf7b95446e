/*
 * Reserves Bullet's per-step solver arrays at construction, so that steps within that room solve
 * without growing them, and reports the room they have.
 */
#include "engine/physics/PresizedConstraintSolver.h"

#include <algorithm>

namespace engine {

PresizedConstraintSolver::PresizedConstraintSolver(Room room) {
    m_tmpSolverBodyPool.reserve(room.bodies);
    m_tmpSolverContactConstraintPool.reserve(room.contacts);
    m_orderTmpConstraintPool.reserve(room.contacts);
    // Two friction directions a contact point at most.
    m_tmpSolverContactFrictionConstraintPool.reserve(2 * room.contacts);
    m_orderFrictionConstraintPool.reserve(2 * room.contacts);
}

PresizedConstraintSolver::~PresizedConstraintSolver() = default;

PresizedConstraintSolver::Room PresizedConstraintSolver::room() const {
    // The smaller of the two contact capacities, since whichever array fills first has to grow.
    return {m_tmpSolverBodyPool.capacity(),
            std::min(m_tmpSolverContactConstraintPool.capacity(), m_orderTmpConstraintPool.capacity())};
}

}  // namespace engine
