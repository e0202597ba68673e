// Probe init script: keeps every content-policy report of every document the
// window loads, so a script can read them back at the end of a visit.
(() => {
  const reports = [];
  Object.defineProperty(globalThis, 'ambrinPolicyReports', { value: reports });
  document.addEventListener('securitypolicyviolation', (event) => {
    reports.push(`${event.violatedDirective} ${event.blockedURI} ${event.sourceFile}:${event.lineNumber}`);
  });
})();
