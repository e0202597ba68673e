// Bringing what just took the focus into view. A focus moved by the page
// (a ring that opened, a heading, a field) must be seen where it landed,
// at the smallest window too; the page scrolls as little as it can, and
// glides there unless the player asked for less motion.

/** A stretch of the page, in pixels from the top of the view. */
export type Span = { readonly top: number; readonly bottom: number };

/** Room kept between what is revealed and the edge of the view. */
export const REVEAL_MARGIN = 16;

/**
 * How far the page must scroll (positive: down) so that the span shows whole
 * in a view `height` tall, with `margin` to spare where there is room. A span
 * already in view moves nothing; one taller than the view shows its top.
 */
export function scrollToShow(span: Span, height: number, margin = REVEAL_MARGIN): number {
  const room = Math.max(0, Math.min(margin, (height - (span.bottom - span.top)) / 2));
  const top = span.top - room;
  const bottom = span.bottom + room;
  if (top < 0 || bottom - top > height) return top;
  if (bottom > height) return bottom - height;
  return 0;
}

/** Whether the player asked for less motion: the system's preference, or the page's own switch. */
export function reducedMotion(doc: Document = document): boolean {
  if (doc.documentElement.getAttribute('data-tesk-motion') === 'reduce') return true;
  const view = doc.defaultView;
  return typeof view?.matchMedia === 'function' && view.matchMedia('(prefers-reduced-motion: reduce)').matches;
}

/** Scrolls the page so that everything from `first` to `last` shows. */
export function reveal(first: Element, last: Element = first): void {
  const doc = first.ownerDocument;
  const view = doc.defaultView;
  if (!view) return;
  const a = first.getBoundingClientRect();
  const b = last === first ? a : last.getBoundingClientRect();
  const by = scrollToShow({ top: Math.min(a.top, b.top), bottom: Math.max(a.bottom, b.bottom) }, doc.documentElement.clientHeight);
  if (by === 0) return;
  view.scrollBy({ top: by, behavior: reducedMotion(doc) ? 'auto' : 'smooth' });
}

type Focusable = HTMLElement | SVGElement;

/**
 * Moves the focus to `target` and brings it into view, together with what
 * belongs to it (from `first` to `last`, the target itself by default).
 */
export function focusInView(target: Focusable, first: Element = target, last: Element = first): void {
  target.focus({ preventScroll: true });
  reveal(first, last);
}
