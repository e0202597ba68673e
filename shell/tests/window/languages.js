const { locale, timeZone } = Intl.DateTimeFormat().resolvedOptions();
return { languages: navigator.languages, language: navigator.language, locale, timeZone };
