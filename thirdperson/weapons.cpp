#include "thirdperson/weapons.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"

using namespace eng;

namespace thirdperson {

namespace {
template <class T>
T& freshCopy(GameObject& o, const T& old) {
    T& c = o.addComponent<T>();
    c.isTrigger = old.isTrigger;
    c.center = old.center;
    return c;
}

// A copied collider still carries the world's bookkeeping of its original (the engine copies
// it along), so enabling the copy would switch the template's body on instead. Until the engine
// stops copying it, the copies are swapped for new colliders of the same shape before the
// projectile wakes.
void renewColliders(GameObject& copy) {
    std::vector<Collider*> old;
    copy.getComponentsInChildren(old, true);
    for (Collider* c : old) {
        GameObject& o = c->gameObject();
        if (auto* b = dynamic_cast<BoxCollider*>(c))
            freshCopy(o, *b).size = b->size;
        else if (auto* s = dynamic_cast<SphereCollider*>(c))
            freshCopy(o, *s).radius = s->radius;
        else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
            auto& n = freshCopy(o, *k);
            n.radius = k->radius;
            n.height = k->height;
        } else {
            continue;
        }
        c->setEnabled(false);
        rt().destroy(*c);
    }
}
}  // namespace

GameObject* launch(const GameObject& templateObject, const Transform& from, Vec3 velocity,
                   float lifetime) {
    Runtime& r = rt();
    GameObject& copy = r.instantiate(templateObject);
    // An active template wakes its copy inside instantiate; inactive ones (the usual way to keep
    // a template) leave time to renew the colliders first.
    if (!copy.activeSelf()) renewColliders(copy);
    copy.transform().setPositionAndRotation(from.position(), from.rotation());
    copy.setActive(true);
    if (!copy.getComponent<Collider>()) copy.addComponent<SphereCollider>().radius = 0.15f;
    Rigidbody* rb = copy.getComponent<Rigidbody>();
    if (!rb) rb = &copy.addComponent<Rigidbody>();
    rb->setKinematic(false);
    // The velocity is given at the next physics step, once the renewed colliders are the only
    // ones the body can be found by.
    auto* p = copy.getComponent<Projectile>();
    if (!p) p = &copy.addComponent<Projectile>();
    p->launchVelocity = velocity;
    r.destroy(copy, lifetime);
    return &copy;
}

}  // namespace thirdperson

void Projectile::fixedUpdate() {
    if (launched_) return;
    launched_ = true;
    if (auto* rb = getComponent<Rigidbody>()) {
        rb->setVelocity({});
        rb->addForce(launchVelocity, ForceMode::VelocityChange);
    }
}

// ---- ShooterWeapon --------------------------------------------------------------------------

void ShooterWeapon::show() {
    if (Text* t = ammoText.get())
        t->text = std::to_string(ammo_);
    else
        thirdperson::reportMissing(*this, "ammoText");
}

void ShooterWeapon::store() {
    prefs().setInt(ammoKey, ammo_);
}

void ShooterWeapon::addAmmo(int amount) {
    ammo_ = std::max(0, ammo_ + amount);
    store();
    show();
}

void ShooterWeapon::useAmmo() {
    if (ammo_ <= 0) return;
    --ammo_;
    store();
    show();
}

void ShooterWeapon::setAmmo(int count) {
    ammo_ = std::max(0, count);
    show();
}

void ShooterWeapon::shoot() {
    if (ammo_ <= 0) return;
    useAmmo();
    if (GameObject* p = projectile.get()) {
        const Transform& from = muzzle ? muzzle->transform() : transform();
        thirdperson::launch(*p, from, from.forward() * shootSpeed, projectileLifetime);
    }
    onShot.invoke();
}

void ShooterWeapon::reflect(Reflect<ShooterWeapon>& r) {
    r.op("addAmmo", &ShooterWeapon::addAmmo);
    r.op("useAmmo", &ShooterWeapon::useAmmo);
    r.op("setAmmo", &ShooterWeapon::setAmmo);
    r.op("shoot", &ShooterWeapon::shoot);
    r.property("ammo", &ShooterWeapon::ammoCount);
    r.field("ammoText", &ShooterWeapon::ammoText);
    r.field("ammoKey", &ShooterWeapon::ammoKey);
}

// ---- ThrowManager ---------------------------------------------------------------------------

void ThrowManager::show() {
    if (Text* t = countText.get())
        t->text = std::to_string(count_);
    else
        thirdperson::reportMissing(*this, "countText");
}

void ThrowManager::start() {
    if (itemName.empty()) thirdperson::reportMissing(*this, "itemName");
    count_ = std::max(0, prefs().getInt(itemName));
    show();
}

void ThrowManager::setThrowableCount(int count) {
    count_ = std::max(0, count);
    if (!itemName.empty()) prefs().setInt(itemName, count_);
    show();
}

void ThrowManager::throwItem() {
    if (count_ <= 0) return;
    setThrowableCount(count_ - 1);
    if (GameObject* item = throwableObject.get()) {
        const Transform& from = throwStartPoint ? throwStartPoint->transform() : transform();
        Vec3 v = from.forward() * throwSpeed + Vec3::up() * throwUpSpeed;
        thirdperson::launch(*item, from, v, projectileLifetime);
    }
    onThrow.invoke();
}

void ThrowManager::reflect(Reflect<ThrowManager>& r) {
    r.op("addThrowable", &ThrowManager::addThrowable);
    r.op("setThrowableCount", &ThrowManager::setThrowableCount);
    r.op("throwItem", &ThrowManager::throwItem);
    r.field("itemName", &ThrowManager::itemName);
}
