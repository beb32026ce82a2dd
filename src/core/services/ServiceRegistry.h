// The services above the core, by the interface through which the core (or a
// page) reaches each one. The core names no class above it: every subsystem
// registers its services from one setup function of its own (for example
// registerDeviceServices in src/device), and the application calls each
// setup function at start-up (src/app/QVAppStartup.cpp lists them all).
//
// A service is either made by the service locator (addMaker: the locator
// calls the maker once, at the stage given; service<...>() hands it out)
// or ready-made (install: the interface of a
// subsystem's tables, a hook), kept until removed. A key is the interface
// the core calls (QVDeviceListApi, QVTreeModelBase, ...) or, for a service
// only pages use, its class; the service also answers to its own class, to
// the further interfaces its registration names and, when it is a QObject,
// with its object (object()). A key nobody registered reads as null, and
// the core skips what is missing. Test fakes register the same way, under
// the interfaces they implement.
//
// Makers run and made services are handed out on the main thread; installed
// services may be looked up from any thread (findShared keeps them alive).
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

// When the service locator makes a service.
enum class ServiceStage {
  Registry,       // with the locator itself; the locator owns it
  UserServices,   // createUserServices, both login modes
  AccountModels,  // createServices, account login only
  Services,       // createServices, both login modes
  CurrentUser,    // setCurUser, once per user (the user: getCurUser)
};

class ServiceRegistry {
 public:
  using TypeKey = const void*;
  // The key of a type; the type need not be complete.
  template <class T>
  static TypeKey keyOf() {
    return &TypeTag<T>::tag;
  }

  // What a maker made, as the registry keeps it.
  struct Made {
    std::vector<std::pair<TypeKey, void*>> faces;  // typed pointers by type
    QObject* object = nullptr;
    std::shared_ptr<void> owner;  // set when the registry owns the service
  };

  static ServiceRegistry& instance();

  // The maker of the service reached by Key (and by Also...). The maker takes
  // the parent the locator offers (the locator itself, or null for the
  // current user's services) and returns the new service: a Service* that
  // its QObject parent owns (or that lives for the process when it takes
  // none), or a std::shared_ptr<Service> that the locator keeps. A second
  // maker of a key replaces the first.
  template <class Key, class... Also, class Maker>
  void addMaker(ServiceStage stage, Maker maker) {
    addEntry(keyOf<Key>(), stage, [maker = std::move(maker)](QObject* parent) {
      return describe<Key, Also...>(maker(parent));
    });
  }

  // A maker of a QObject that the core only hands events to: the service of
  // Key answers with its object alone (object<Key>()).
  template <class Key>
  void addObjectMaker(ServiceStage stage, std::function<QObject*(QObject* parent)> maker) {
    addEntry(keyOf<Key>(), stage, [maker = std::move(maker)](QObject* parent) {
      Made made;
      made.object = maker(parent);
      return made;
    });
  }

  // A ready-made service reached by Key (and Also...), kept until removed.
  template <class Key, class... Also, class Service>
  void install(std::shared_ptr<Service> service) {
    installMade(keyOf<Key>(), describe<Key, Also...>(std::move(service)));
  }

  // A ready-made QObject that the core only hands events to (object<Key>()).
  template <class Key>
  void installObject(std::shared_ptr<QObject> object) {
    Made made;
    made.object = object.get();
    made.owner = std::move(object);
    installMade(keyOf<Key>(), std::move(made));
  }

  template <class Key>
  void remove() {
    remove(keyOf<Key>());
  }
  void remove(TypeKey key);
  // Removes every maker and installed service, and forgets what was made.
  void clear();

  // The service that answers to Face (made or installed), or null.
  template <class Face>
  Face* find() const {
    return static_cast<Face*>(findFace(keyOf<Face>()).get());
  }
  // The same, kept alive while held when the registry owns it.
  template <class Face>
  std::shared_ptr<Face> findShared() const {
    return std::static_pointer_cast<Face>(findFace(keyOf<Face>()));
  }
  // The object of the service of Key (registered under it or answering to
  // it), or null.
  template <class Key>
  QObject* object() const {
    return object(keyOf<Key>());
  }
  QObject* object(TypeKey key) const;

  // ---- The locator's side -------------------------------------------------
  // Makes the services of the stage that are not there yet, in the order
  // their makers were added; a maker that returns null is asked again next
  // time.
  void make(ServiceStage stage, QObject* parent);
  // Forgets what was made with the parent: its children and what the
  // registry owns. A service made without a parent outlives it.
  void forgetMadeWith(QObject* parent);
  // Forgets (and so releases) what was made at the stage.
  void forgetStage(ServiceStage stage);

 private:
  template <class T>
  struct TypeTag {
    static constexpr char tag = 0;
  };

  struct Entry {
    TypeKey key = nullptr;
    ServiceStage stage = ServiceStage::Services;
    std::function<Made(QObject*)> maker;  // empty for an installed service
    bool present = false;
    QObject* madeWith = nullptr;
    Made made;
  };

  template <class Key, class... Also, class Service>
  static Made describe(Service* service) {
    static_assert(std::is_convertible<Service*, Key*>::value, "a service implements its key");
    Made made;
    if (service == nullptr) return made;
    made.faces = {{keyOf<Key>(), static_cast<Key*>(service)},
                  {keyOf<Also>(), static_cast<Also*>(service)}...,
                  {keyOf<Service>(), service}};
    if constexpr (std::is_base_of<QObject, Service>::value) made.object = service;
    return made;
  }
  template <class Key, class... Also, class Service>
  static Made describe(std::shared_ptr<Service> service) {
    Made made = describe<Key, Also...>(service.get());
    if (service) made.owner = std::move(service);
    return made;
  }

  void addEntry(TypeKey key, ServiceStage stage, std::function<Made(QObject*)> maker);
  void installMade(TypeKey key, Made made);
  // An aliasing pointer: owning when the registry owns the service.
  std::shared_ptr<void> findFace(TypeKey face) const;
  // Under m_lock: the entry of the key, or null / the one made for it.
  Entry* entry(TypeKey key);
  Entry& entryFor(TypeKey key);

  mutable std::mutex m_lock;
  std::vector<Entry> m_entries;  // in the order they were added
};
