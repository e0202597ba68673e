return { languages: navigator.languages, language: navigator.language };
