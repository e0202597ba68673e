// What the game's store holds, read through the page's own store
// (ambrinKit, tests/window/kit.ts): the gardener, the sunset place and the
// acts of the care log. Kept for scripts that put this file before their own.
const storeHolds = () => ambrinKit.storeHolds();
