/*
 * Opens the book when the player walks up and, on closing, completes the reading step if the page
 * was typed to its end.
 */
#include "dialogue/book_stand.h"

#include "core/scene_fault.h"
#include "dialogue/book_reading_script.h"
#include "engine/world/world.h"
#include "missions/step_handler.h"

void BookStand::OpenBook() {
    if (BookReadingScript* b = book.get())
        b->gameObject().setActive(true);
    else
        reportSceneFault(*this, "book", "is not set", "opening the book");
}

void BookStand::CloseBook() {
    BookReadingScript* b = book.get();
    if (!b) return;
    // Taken before hiding. finished() stays true on a hidden book, so the activity test keeps a
    // second close from completing the step again.
    const bool read = b->gameObject().activeInHierarchy() && b->finished();
    b->gameObject().setActive(false);
    if (read)
        if (auto* h = getComponent<StepHandler>()) h->completeEvent.invoke();
}

void BookStand::onTriggerEnter(eng::Collider& other) {
    if (other.gameObject().compareTag("Player")) OpenBook();
}

void BookStand::reflect(eng::Reflect<BookStand>& r) {
    r.op("OpenBook", &BookStand::OpenBook);
    r.op("CloseBook", &BookStand::CloseBook);
}
