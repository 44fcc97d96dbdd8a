#pragma once
// Where the story book lies: walking up to it (or a button) opens the book; closing it once the
// page has typed to its end completes a step that asks for the book to be read.
#include "engine/runtime/handle.h"
#include "engine/runtime/object.h"

class BookReadingScript;

class BookStand : public eng::Behaviour<BookStand> {
  public:
    eng::Ref<BookReadingScript> book;  ///< on the book's page, shown and hidden here

    void OpenBook();
    void CloseBook();
    void onTriggerEnter(eng::Collider& other) override;
    static void reflect(eng::Reflect<BookStand>& r);
};
