#include "SeekBarLink.h"

#include <QSlider>
#include <iostream>
#include <utility>

SeekBarLink::SeekBarLink(QSlider& bar_, DecoderControl& decoder_, const FailureSink& report_)
    : bar(bar_), decoder(decoder_), report(report_) {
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
    try {
        SeekBarChange();
    } catch (...) {
        if (programMoving) {
            // One move can change the value once only, so there is at most one failure to hold.
            pending = std::current_exception();
            return;
        }
        try {
            if (report)
                report(std::current_exception());
            else
                throw;
        } catch (const std::exception& e) {
            // No reporter, or one that failed: standard error is all that is left; Qt's signal must not
            // see it.
            std::cerr << "Quorvel: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "Quorvel: the seek failed\n";
        }
    }
}
