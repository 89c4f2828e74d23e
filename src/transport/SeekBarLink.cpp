// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeekBarLink.h"

#include "ErrorReporter.h"

#include <QSlider>
#include <utility>

SeekBarLink::SeekBarLink(QSlider& bar_, DecoderControl& decoder_, ErrorReporter& errors_,
                         std::function<void()> userSeeked_)
    : bar(bar_), decoder(decoder_), errors(errors_), userSeeked(std::move(userSeeked_)) {
    connection = QObject::connect(&bar, &QSlider::valueChanged, [this] { onValueChanged(); });
}

SeekBarLink::~SeekBarLink() {
    QObject::disconnect(connection);
}

void SeekBarLink::SeekBarChange() {
    decoder.setPosition(bar.value());
}

void SeekBarLink::setPosition(int value) {
    programMove([&] { bar.setValue(value); });
}

void SeekBarLink::setMinimum(int value) {
    programMove([&] { bar.setMinimum(value); });
}

void SeekBarLink::setMaximum(int value) {
    programMove([&] { bar.setMaximum(value); });
}

void SeekBarLink::setQuietly(int position, int maximum) {
    const bool outer = std::exchange(quiet, true);
    bar.setValue(0);
    bar.setRange(0, maximum);
    bar.setValue(position);
    quiet = outer;
}

int SeekBarLink::position() const {
    return bar.value();
}

int SeekBarLink::maximum() const {
    return bar.maximum();
}

template <class Move> void SeekBarLink::programMove(Move move) {
    // Saved and restored rather than set and cleared: a modal box opened by the reporter runs a nested
    // event loop, in which a timer tick may move the bar in turn.
    const bool outerMoving = programMoving;
    std::exception_ptr outerPending = std::exchange(pending, nullptr);
    programMoving = true;
    move();
    programMoving = outerMoving;
    std::exception_ptr failure = std::exchange(pending, std::move(outerPending));
    if (failure)
        std::rethrow_exception(failure);
}

void SeekBarLink::onValueChanged() noexcept {
    if (quiet)
        return;
    try {
        SeekBarChange();
        if (!programMoving && userSeeked)
            userSeeked();
    } catch (...) {
        if (programMoving) {
            // One move can change the value once only, so there is at most one failure to hold.
            pending = std::current_exception();
            return;
        }
        ReportException(errors, std::current_exception());
    }
}
