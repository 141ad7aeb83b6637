/*
 * Ties two rigid bodies together with a Bullet constraint and measures how far they have turned
 * from their rest pose. Waking records this object's pose in the connected body's space, and
 * enabling only registers an entry with the simulation. `buildJoints` makes the constraint later
 * from that recorded pose, once both bodies are in the world; `dropJoints` lets go of the
 * constraints of one body while their entries stay listed. `angles` and `withinLimits` read the
 * objects' transforms and ask Bullet nothing.
 */
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>

#include "engine/content/Schema.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BulletMath.h"
#include "engine/physics/detail/JointEntry.h"
#include "engine/physics/detail/Simulation.h"

namespace engine {

namespace {

constexpr float kDegrees = 57.29578f;
// How a limit pushes back. A limb's weight loads its limits (the body turns about its centre of
// mass), so the push is firm: a forearm pinned under the chest must not fold past its elbow.
constexpr float kLimitSoftness = 0.9f;
constexpr float kLimitBias = 0.6f;
constexpr float kLimitRelaxation = 1.f;

// A rotation whose X axis is `x` (unit), for the frames of a cone-twist.
Quat frameWithX(Vec3 x) {
    // The helper must not be parallel to `x`, or the cross product is zero and normalizing it
    // gives NaN. An `x` of (0, 1, 0) therefore takes the Z helper.
    const Vec3 helper = std::abs(x.y) < 0.9f ? Vec3(0.f, 1.f, 0.f) : Vec3(0.f, 0.f, 1.f);
    const Vec3 z = glm::normalize(glm::cross(x, helper));
    // In this order the three axes are right-handed, which `quat_cast` needs: a mirrored matrix is
    // no rotation.
    const Vec3 y = glm::cross(z, x);
    return glm::quat_cast(glm::mat3(x, y, z));
}

}  // namespace

void Joint::describe(Schema<Joint>& s) {
    s.field("kind", &Joint::kind).defaultValue(JointKind::ConeTwist).names({"hinge", "coneTwist"});
    s.field("connectedBody", &Joint::connectedBody);
    s.field("anchor", &Joint::anchor).defaultValue(Vec3(0.f));
    s.field("axis", &Joint::axis).defaultValue(Vec3(1.f, 0.f, 0.f));
    s.field("lowerLimit", &Joint::lowerLimit).defaultValue(-45.f);
    s.field("upperLimit", &Joint::upperLimit).defaultValue(45.f);
    s.field("swingLimit", &Joint::swingLimit).defaultValue(45.f);
    s.field("twistLimit", &Joint::twistLimit).defaultValue(20.f);
    s.check([](const Joint& j, std::vector<std::string>& problems) {
        // Both tests are negated comparisons so that NaN is reported too. Equal hinge limits pass.
        if (!(glm::length(j.axis) > 1e-4f)) problems.push_back("axis must not be zero");
        if (j.kind == JointKind::Hinge && !(j.lowerLimit <= j.upperLimit))
            problems.push_back("lowerLimit must not be above upperLimit");
    });
}

Joint::~Joint() {
    if (sim_) sim_->removeJoint(*this);
}

// Takes the rest pose without scale. With the connected body at (0, 1, 0), turned 90 degrees about
// Z, and this object at (0, 3, 0), the offset (0, 2, 0) is kept as (2, 0, 0). `connectedBody` has
// to be set by now, or the rest stays at no turn and no offset.
void Joint::awake() {
    const Rigidbody* other = connectedBody.get();
    if (!other) return;
    const Transform& a = other->transform();
    const Transform& b = transform();
    restRelative_ = glm::inverse(a.rotation()) * b.rotation();
    restOffset_ = glm::inverse(a.rotation()) * (b.position() - a.position());
}

void Joint::onEnable() {
    auto* world = gameObject().runtime().service<PhysicsWorld>();
    // A set `sim_` means the joint is registered already; adding it again would make a second
    // entry and lose track of the first.
    if (!world || sim_) return;
    sim_ = &world->simulation();
    sim_->addJoint(*this);
}

void Joint::onDisable() {
    if (!sim_) return;
    sim_->removeJoint(*this);
    sim_ = nullptr;
}

Quat Joint::jointFrame() const {
    // A zero axis cannot be normalized, so X stands in for it. `angles` falls back the same way,
    // which keeps the measured axis and the constraint's axis the same.
    const Vec3 a = glm::length(axis) > 1e-4f ? glm::normalize(axis) : Vec3(1.f, 0.f, 0.f);
    const Quat x = frameWithX(a);
    // Bullet's hinge turns about the frame's Z axis: put the axis there.
    if (kind == JointKind::Hinge) return x * glm::angleAxis(glm::radians(90.f), Vec3(0, 1, 0));
    // Bullet's cone-twist twists about the frame's X axis, where the axis already lies.
    return x;
}

std::unique_ptr<btTypedConstraint> Joint::makeConstraint(btRigidBody& self,
                                                         const btTransform& selfCentre,
                                                         btRigidBody& other,
                                                         const btTransform& otherCentre) const {
    const Quat frame = jointFrame();
    const btTransform inSelfObject = detail::toBt(anchor, frame);
    const btTransform rest = detail::toBt(restOffset_, restRelative_);
    // Bullet holds the frames relative to each body's centre of mass.
    const btTransform inSelf = selfCentre.inverseTimes(inSelfObject);
    // The same joint frame, seen from the connected body at rest, so the two frames coincide in
    // the rest pose and the angles there are zero. With no turns, an anchor of (0, 1, 0), a rest
    // offset of (0, 2, 0) and a centre of mass at (0, 0.5, 0), it sits at (0, 2.5, 0).
    const btTransform inOther = otherCentre.inverseTimes(rest * inSelfObject);
    if (kind == JointKind::Hinge) {
        // `other` goes first, in step with the order of the frames. Negating the limits also swaps
        // them: -10 to 120 degrees reach Bullet as -120 to 10.
        auto hinge = std::make_unique<btHingeConstraint>(other, self, inOther, inSelf);
        // Bullet measures the hinge the other way round from the angles here.
        hinge->setLimit(glm::radians(-upperLimit), glm::radians(-lowerLimit), kLimitSoftness,
                        kLimitBias, kLimitRelaxation);
        return hinge;
    }
    auto cone = std::make_unique<btConeTwistConstraint>(other, self, inOther, inSelf);
    // The same span for both swing directions makes the cone round.
    cone->setLimit(glm::radians(swingLimit), glm::radians(swingLimit), glm::radians(twistLimit),
                   kLimitSoftness, kLimitBias, kLimitRelaxation);
    return cone;
}

JointAngles Joint::angles() const {
    const Rigidbody* other = connectedBody.get();
    if (!other) return {};
    const Quat now = glm::inverse(other->transform().rotation()) * transform().rotation();
    // The turn away from rest, in this body's own frame.
    const Quat d = glm::normalize(glm::inverse(restRelative_) * now);
    const Vec3 a = glm::length(axis) > 1e-4f ? glm::normalize(axis) : Vec3(1.f, 0.f, 0.f);
    // `q` and `-q` are the same rotation. Taking the one with `w` not negative keeps the twist
    // within 180 degrees either way; otherwise a turn of 30 degrees could read as -330.
    Quat q = d.w < 0.f ? -d : d;
    const float along = glm::dot(Vec3(q.x, q.y, q.z), a);
    JointAngles out;
    // The part of the vector along the axis, set against `w`, gives half the twist, whatever the
    // swing. A pure turn of 40 degrees has sin 20 and cos 20 here, and gives 40.
    out.twist = 2.f * std::atan2(along, q.w) * kDegrees;
    const Vec3 turned = q * a;
    // Rounding can push the dot product just past 1, where `acos` gives NaN.
    out.swing = std::acos(std::clamp(glm::dot(turned, a), -1.f, 1.f)) * kDegrees;
    return out;
}

// A hinge has no swing of its own, so `slack` is all the swing it is allowed. Without a connected
// body both angles are zero, and the result depends on whether the limits admit zero.
bool Joint::withinLimits(float slack) const {
    const JointAngles a = angles();
    if (kind == JointKind::Hinge)
        return a.twist >= lowerLimit - slack && a.twist <= upperLimit + slack && a.swing <= slack;
    return a.swing <= swingLimit + slack && std::abs(a.twist) <= twistLimit + slack;
}

namespace detail {

void Simulation::addJoint(Joint& j) {
    dirty_ = true;
    auto owned = std::make_unique<JointEntry>();
    owned->joint = &j;
    owned->slot = joints_.size();
    // The entry lives on the heap, so this pointer holds when `joints_` grows or reorders.
    j.entry_ = owned.get();
    joints_.push_back(std::move(owned));
}

void Simulation::removeJoint(Joint& j) {
    JointEntry* e = j.entry_;
    if (!e) return;
    e->drop(*world_);
    j.entry_ = nullptr;
    // Copied out first, because filling the slot below destroys `e`. The last entry takes the gap:
    // removing slot 1 of 5 moves entry 4 there and renumbers it, so the order of joints is not
    // kept.
    const std::size_t slot = e->slot;
    if (slot + 1 != joints_.size()) {
        joints_[slot] = std::move(joints_.back());
        joints_[slot]->slot = slot;
    }
    joints_.pop_back();
}

// A Bullet constraint refers to both its bodies, so it has to go before either body does.
void Simulation::dropJoints(const BodyEntry& b) {
    for (auto& j : joints_)
        if (j->constraint && (j->self == b.body.get() || j->other == b.body.get()))
            j->drop(*world_);
}

// Can be called again at any time: joints that have a constraint are passed over, and those whose
// bodies are not ready wait for a later call.
void Simulation::buildJoints() {
    for (auto& up : joints_) {
        JointEntry& j = *up;
        if (j.constraint) continue;
        const Rigidbody* own = j.joint->gameObject().getComponent<Rigidbody>();
        const Rigidbody* other = j.joint->connectedBody.get();
        if (!own || !other || own == other || !own->entry_ || !other->entry_) continue;
        BodyEntry& a = *own->entry_;
        BodyEntry& b = *other->entry_;
        // Between two kinematic bodies a constraint could move neither.
        if (!a.inWorld || !b.inWorld || (a.kinematic && b.kinematic)) continue;
        j.constraint = j.joint->makeConstraint(*a.body, a.centre, *b.body, b.centre);
        // Remembered so that `dropJoints` can find the constraint by either body.
        j.self = a.body.get();
        j.other = b.body.get();
        // `true` turns off collisions between the two joined bodies.
        world_->addConstraint(j.constraint.get(), true);
    }
}

}  // namespace detail

}  // namespace engine
