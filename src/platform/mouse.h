#pragma once

namespace vtx {

// The mouse as the mouse driver reports it. Frontends feed it host events;
// the program reads state and press counts. Positions are 1-based text cells;
// the driver's pixel coordinates are 8 per cell in both directions.
class Mouse {
  public:
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;

    struct State {
        int buttons = 0;  // bit 0 left, bit 1 right
        int row = 1;
        int col = 1;
    };
    struct Presses {
        int count = 0;
        int row = 1;  // where the last press was
        int col = 1;
    };

    explicit Mouse(bool present = false) : present_(present) {}

    bool present() const { return present_; }
    void setPresent(bool present) { present_ = present; }

    // The driver reset: clears press counts and hides the pointer. Reports
    // whether a mouse is there.
    bool reset();
    void show() { ++visibility_; }
    void hide() { --visibility_; }
    // The driver shows the pointer while its show count is above zero.
    bool pointerVisible() const { return present_ && visibility_ > 0; }

    State state() const { return state_; }
    int pixelX() const { return (state_.col - 1) * 8; }
    int pixelY() const { return (state_.row - 1) * 8; }
    // Presses of one button (kLeft or kRight) since the last call.
    Presses takePresses(int button);
    void moveTo(int row, int col);

    // Host events, from the frontends.
    void press(int button, int row, int col);
    void release(int button, int row, int col);

  private:
    Presses& pressesOf(int button) { return button == kRight ? rightPresses_ : leftPresses_; }

    bool present_;
    int visibility_ = 0;
    State state_;
    Presses leftPresses_;
    Presses rightPresses_;
};

}  // namespace vtx
