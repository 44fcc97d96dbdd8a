#include "thirdperson/weapons.h"

#include <algorithm>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/runtime/runtime.h"

using namespace eng;

namespace thirdperson {

GameObject* launch(const GameObject& templateObject, const Transform& from, Vec3 velocity,
                   float lifetime) {
    Runtime& r = rt();
    GameObject& copy = r.instantiate(templateObject);
    copy.transform().setPositionAndRotation(from.position(), from.rotation());
    copy.setActive(true);
    if (!copy.getComponent<Collider>()) copy.addComponent<SphereCollider>().radius = 0.15f;
    Rigidbody* rb = copy.getComponent<Rigidbody>();
    if (!rb) rb = &copy.addComponent<Rigidbody>();
    rb->setKinematic(false);
    rb->setVelocity({});
    rb->addForce(velocity, ForceMode::VelocityChange);
    r.destroy(copy, lifetime);
    return &copy;
}

}  // namespace thirdperson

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
