/** Which view the frame shows: the letter only at "#letter" and only when it has something to say. */
export type View = 'home' | 'letter';

export function viewFor(route: string, letterBlocks: number): View {
  return route === '#letter' && letterBlocks > 0 ? 'letter' : 'home';
}

/**
 * Focuses a view's heading when it is put on the page after the route has
 * changed, so the first view after loading gets no forced focus and a route
 * change that leaves the view as it was moves nothing.
 */
export function focusWhenRouted(heading: HTMLElement, routeChanged: boolean): void {
  if (routeChanged) heading.focus();
}
