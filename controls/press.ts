// Press feedback: a ripple from the point pressed and a pressed look while
// Enter or Space is held. All state lives on the element itself (custom
// properties and data attributes) so the style sheet can read it.

/** An element counts as disabled by its property or by aria-disabled. */
export function isDisabled(element: Element): boolean {
  return (
    (element as Element & { disabled?: unknown }).disabled === true ||
    element.getAttribute('aria-disabled') === 'true'
  );
}

/** Starts a ripple at (x, y), restarting one that is still playing. */
export function startRipple(element: HTMLElement, x: string, y: string): void {
  element.style.setProperty('--_px', x);
  element.style.setProperty('--_py', y);
  element.removeAttribute('data-struck');
  // Reading layout forces a style pass, so the animation starts over when
  // the attribute comes back.
  void element.offsetWidth;
  element.setAttribute('data-struck', '');
}

function isPressKey(key: string): boolean {
  return key === 'Enter' || key === ' ' || key === 'Spacebar';
}

/** Attaches press feedback to one element; the result detaches it again. */
export function attachPress(element: HTMLElement): () => void {
  const onPointerDown = (event: PointerEvent): void => {
    if (event.button !== 0 || isDisabled(element)) return;
    const box = element.getBoundingClientRect();
    startRipple(element, `${event.clientX - box.left}px`, `${event.clientY - box.top}px`);
  };
  const onKeyDown = (event: KeyboardEvent): void => {
    if (!isPressKey(event.key) || event.repeat || isDisabled(element)) return;
    element.setAttribute('data-pressed', '');
    startRipple(element, '50%', '50%');
  };
  const release = (): void => {
    element.removeAttribute('data-pressed');
  };
  const onAnimationEnd = (event: AnimationEvent): void => {
    // Only the ripple on the after-layer ends the strike; the glint on the
    // before-layer or a shake on the element leave it alone.
    if (event.target === element && event.pseudoElement === '::after') {
      element.removeAttribute('data-struck');
    }
  };

  element.addEventListener('pointerdown', onPointerDown);
  element.addEventListener('keydown', onKeyDown);
  element.addEventListener('keyup', release);
  element.addEventListener('blur', release);
  element.addEventListener('animationend', onAnimationEnd);

  return () => {
    element.removeEventListener('pointerdown', onPointerDown);
    element.removeEventListener('keydown', onKeyDown);
    element.removeEventListener('keyup', release);
    element.removeEventListener('blur', release);
    element.removeEventListener('animationend', onAnimationEnd);
  };
}

/** The same as a Svelte action: `use:pressFeedback`. */
export function pressFeedback(element: HTMLElement): { destroy: () => void } {
  return { destroy: attachPress(element) };
}
