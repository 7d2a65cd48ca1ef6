#pragma once
// The editor scene: the stage as the play field lays it out (walls, strips, shelf, goal, balls),
// every tile a shape of the mesh generator, the camera's reach and first view as camera limit
// chains, the handles and cursor of the selection, and the header and toolbar on the canvas.
class EditSession;

namespace EditorLayout {
/// The editor scene's layout; the session holds the draft it shows.
void Build(EditSession& session);
/// The play camera's lowest centre for a stage this many strips tall, and its view's half size,
/// as the play scene moves it (world units).
struct PlayView {
    float startY;
    float lowestY;
    float halfWidth;
    float halfHeight;
};
PlayView PlayViewFor(int strips);
}  // namespace EditorLayout
