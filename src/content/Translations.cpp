/*
 * Keeps the game's texts in nine languages beside their English originals and switches the game to
 * the language of the device. The rows are constant data; Translations turns them into a table
 * keyed by the English text, whose entries are strings such as "DE:SPRUNG". UseDeviceLanguage
 * installs that table first, then reads the device language, has it mapped to a code, selects that
 * code and logs the choice. Codes and translations are tied by position alone, so the code list
 * and the rows must change together. Nothing is cached here: the finished table is handed over to
 * Localization.
 */
#include "content/Translations.h"

#include <array>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/DeviceInfo.h"
#include "ui/SimpleLocalization.h"

namespace content {

namespace {

// One text and its translations, in the order of kCodes.
struct Row {
    // The English text doubles as the lookup key and goes into the table exactly as written, with
    // its case, punctuation, line breaks and @ signs. "NEW" and "NEW!" are therefore two separate
    // keys, and so are "PRIVACY OPTIONS" and "Privacy options". Rewording a text here changes its
    // key too, so code that still asks for the old wording no longer matches this row. Change both
    // sides together.
    const char* en;
    // Matched to kCodes by index only: text[2] is German because kCodes[2] is "DE", so two swapped
    // strings still compile and show up under the wrong language. A tenth string is a compile
    // error, but a row with too few compiles and leaves null pointers at the end, and Translations
    // would append those to a std::string, which is undefined behaviour. Where the English has an
    // @, its translations carry one as well, placed where the grammar wants it: "FLY @m" is "@ m
    // UÇ" in Turkish.
    std::array<const char*, 9> text;
};

// The order here gives meaning to the columns of kRows: moving a code without moving that column
// in the rows relabels the translations. English has no code because it is the key itself.
// Ukrainian stands under "UA", the country code, where ISO 639-1 has "uk"; the tag is copied as it
// is into the entries. To add a language, raise the size both here and in Row::text and append a
// string to the rows. If only this array grew, the loop in Translations would read past the end of
// text.
constexpr std::array<const char*, 9> kCodes = {"RU", "UA", "DE", "FR", "ES", "PT", "IT", "PL", "TR"};

// clang-format off
const Row kRows[] = {
    // Main menu.
    {"TAP TO PLAY", {"НАЖМИ, ЧТОБЫ ИГРАТЬ", "ТОРКНИСЯ, ЩОБ ГРАТИ", "TIPPEN ZUM SPIELEN", "TOUCHE POUR JOUER", "TOCA PARA JUGAR", "TOQUE PARA JOGAR", "TOCCA PER GIOCARE", "DOTKNIJ, ABY GRAĆ", "OYNAMAK İÇİN DOKUN"}},
    {"JUMP", {"ПРЫЖОК", "СТРИБОК", "SPRUNG", "SAUT", "SALTO", "SALTO", "SALTO", "SKOK", "ZIPLAMA"}},
    {"ROCKET", {"РАКЕТА", "РАКЕТА", "RAKETE", "FUSÉE", "COHETE", "FOGUETE", "RAZZO", "RAKIETA", "ROKET"}},
    {"CASH", {"ДОХОД", "ДОХІД", "GELD", "GAINS", "DINERO", "DINHEIRO", "SOLDI", "KASA", "PARA"}},
    {"PARACHUTE", {"ПАРАШЮТ", "ПАРАШУТ", "FALLSCHIRM", "PARACHUTE", "PARACAÍDAS", "PARAQUEDAS", "PARACADUTE", "SPADOCHRON", "PARAŞÜT"}},
    {"lvl @", {"ур. @", "рів. @", "Stufe @", "niv. @", "niv. @", "nív. @", "liv. @", "poz. @", "sev. @"}},
    {"LOCKED", {"ЗАКРЫТО", "ЗАКРИТО", "GESPERRT", "BLOQUÉ", "CERRADO", "FECHADO", "BLOCCATO", "ZAMKNIĘTE", "KİLİTLİ"}},
    {"SHOP", {"МАГАЗИН", "МАГАЗИН", "SHOP", "BOUTIQUE", "TIENDA", "LOJA", "NEGOZIO", "SKLEP", "MAĞAZA"}},
    {"SKINS", {"СКИНЫ", "СКІНИ", "SKINS", "SKINS", "ASPECTOS", "VISUAIS", "SKIN", "SKÓRKI", "KOSTÜMLER"}},
    {"GARAGE", {"ГАРАЖ", "ГАРАЖ", "GARAGE", "GARAGE", "TALLER", "OFICINA", "GARAGE", "GARAŻ", "GARAJ"}},
    {"GOALS", {"ЦЕЛИ", "ЦІЛІ", "ZIELE", "OBJECTIFS", "METAS", "METAS", "OBIETTIVI", "CELE", "HEDEFLER"}},
    {"HATS", {"ШЛЯПЫ", "КАПЕЛЮХИ", "HÜTE", "CHAPEAUX", "SOMBREROS", "CHAPÉUS", "CAPPELLI", "CZAPKI", "ŞAPKALAR"}},
    {"BEST", {"РЕКОРД", "РЕКОРД", "REKORD", "RECORD", "RÉCORD", "RECORDE", "RECORD", "REKORD", "REKOR"}},
    {"NEW!", {"НОВОЕ!", "НОВЕ!", "NEU!", "NOUVEAU !", "¡NUEVO!", "NOVO!", "NUOVO!", "NOWE!", "YENİ!"}},
    {"NEW", {"НОВОЕ", "НОВЕ", "NEU", "NOUVEAU", "NUEVO", "NOVO", "NUOVO", "NOWE", "YENİ"}},
    {"PART!", {"ДЕТАЛЬ!", "ДЕТАЛЬ!", "TEIL!", "PIÈCE !", "¡PIEZA!", "PEÇA!", "PEZZO!", "CZĘŚĆ!", "PARÇA!"}},
    {"FOR 5 MIN", {"НА 5 МИН", "НА 5 ХВ", "FÜR 5 MIN", "PENDANT 5 MIN", "POR 5 MIN", "POR 5 MIN", "PER 5 MIN", "NA 5 MIN", "5 DAKİKA"}},
    {"FLY OVER @m TO ENABLE PARACHUTE", {"ПРОЛЕТИ @ м, ЧТОБЫ ОТКРЫТЬ ПАРАШЮТ", "ПРОЛЕТИ @ м, ЩОБ ВІДКРИТИ ПАРАШУТ", "FLIEG ÜBER @ m, UM DEN FALLSCHIRM FREIZUSCHALTEN", "VOLE PLUS DE @ m POUR DÉBLOQUER LE PARACHUTE", "VUELA MÁS DE @ m PARA DESBLOQUEAR EL PARACAÍDAS", "VOE MAIS DE @ m PARA LIBERAR O PARAQUEDAS", "VOLA OLTRE @ m PER SBLOCCARE IL PARACADUTE", "PRZELEĆ PONAD @ m, ABY ODBLOKOWAĆ SPADOCHRON", "PARAŞÜTÜ AÇMAK İÇİN @ m UÇ"}},
    {"Merge bike parts to upgrade your bike", {"Объединяй детали, чтобы улучшить байк", "Об'єднуй деталі, щоб покращити байк", "Kombiniere Teile, um dein Bike zu verbessern", "Fusionne des pièces pour améliorer ta moto", "Combina piezas para mejorar tu moto", "Combine peças para melhorar sua moto", "Unisci i pezzi per migliorare la tua moto", "Łącz części, aby ulepszyć motor", "Motorunu geliştirmek için parçaları birleştir"}},

    // The skin shop and the offers.
    {"JETPACKS", {"ДЖЕТПАКИ", "ДЖЕТПАКИ", "JETPACKS", "JETPACKS", "MOCHILAS", "MOCHILAS", "JETPACK", "PLECAKI", "JETPACKLER"}},
    {"CHARACTERS", {"ГЕРОИ", "ГЕРОЇ", "FIGUREN", "PERSOS", "PERSONAJES", "PERSONAGENS", "PERSONAGGI", "POSTACIE", "KARAKTERLER"}},
    {"BIKES", {"БАЙКИ", "БАЙКИ", "BIKES", "MOTOS", "MOTOS", "MOTOS", "MOTO", "MOTORY", "MOTORLAR"}},
    {"GET IT", {"ЗАБРАТЬ", "ЗАБРАТИ", "HOLEN", "PRENDRE", "OBTENER", "PEGAR", "PRENDI", "ODBIERZ", "AL"}},

    // The workshop.
    {"NEW PART", {"НОВАЯ ДЕТАЛЬ", "НОВА ДЕТАЛЬ", "NEUES TEIL", "NOUVELLE PIÈCE", "PIEZA NUEVA", "PEÇA NOVA", "NUOVO PEZZO", "NOWA CZĘŚĆ", "YENİ PARÇA"}},
    {"FREE PART", {"ДЕТАЛЬ ДАРОМ", "ДЕТАЛЬ ДАРМА", "GRATIS-TEIL", "PIÈCE GRATUITE", "PIEZA GRATIS", "PEÇA GRÁTIS", "PEZZO GRATIS", "DARMOWA CZĘŚĆ", "BEDAVA PARÇA"}},
    {"TAKE YOUR FIRST PART", {"ВОЗЬМИ ПЕРВУЮ ДЕТАЛЬ", "ВІЗЬМИ ПЕРШУ ДЕТАЛЬ", "HOL DIR DEIN ERSTES TEIL", "PRENDS TA PREMIÈRE PIÈCE", "TOMA TU PRIMERA PIEZA", "PEGUE SUA PRIMEIRA PEÇA", "PRENDI IL PRIMO PEZZO", "WEŹ PIERWSZĄ CZĘŚĆ", "İLK PARÇANI AL"}},
    {"DRAG THE PART UP ONTO YOUR BIKE", {"ПЕРЕТАЩИ ДЕТАЛЬ НА БАЙК", "ПЕРЕТЯГНИ ДЕТАЛЬ НА БАЙК", "ZIEH DAS TEIL AUF DEIN BIKE", "GLISSE LA PIÈCE SUR TA MOTO", "ARRASTRA LA PIEZA A TU MOTO", "ARRASTE A PEÇA ATÉ A MOTO", "TRASCINA IL PEZZO SULLA MOTO", "PRZECIĄGNIJ CZĘŚĆ NA MOTOR", "PARÇAYI MOTORUNA SÜRÜKLE"}},

    // The run.
    {"TAP TO JUMP!", {"НАЖМИ ДЛЯ ПРЫЖКА!", "ТОРКНИСЯ ДЛЯ СТРИБКА!", "TIPPEN ZUM SPRINGEN!", "TOUCHE POUR SAUTER !", "¡TOCA PARA SALTAR!", "TOQUE PARA SALTAR!", "TOCCA PER SALTARE!", "DOTKNIJ, ABY SKOCZYĆ!", "ZIPLAMAK İÇİN DOKUN!"}},
    {"HOLD TO FLY!", {"ДЕРЖИ, ЧТОБЫ ЛЕТЕТЬ!", "ТРИМАЙ, ЩОБ ЛЕТІТИ!", "HALTEN ZUM FLIEGEN!", "MAINTIENS POUR VOLER !", "¡MANTÉN PARA VOLAR!", "SEGURE PARA VOAR!", "TIENI PREMUTO PER VOLARE!", "PRZYTRZYMAJ, ABY LECIEĆ!", "UÇMAK İÇİN BASILI TUT!"}},
    {"PERFECT JUMP!", {"ИДЕАЛЬНЫЙ ПРЫЖОК!", "ІДЕАЛЬНИЙ СТРИБОК!", "PERFEKTER SPRUNG!", "SAUT PARFAIT !", "¡SALTO PERFECTO!", "SALTO PERFEITO!", "SALTO PERFETTO!", "IDEALNY SKOK!", "MÜKEMMEL ZIPLAYIŞ!"}},
    {"GOOD JUMP!", {"ХОРОШИЙ ПРЫЖОК!", "ГАРНИЙ СТРИБОК!", "GUTER SPRUNG!", "BEAU SAUT !", "¡BUEN SALTO!", "BOM SALTO!", "BEL SALTO!", "DOBRY SKOK!", "İYİ ZIPLAYIŞ!"}},
    {"FAIL!", {"ПРОМАХ!", "ПРОМАХ!", "DANEBEN!", "RATÉ !", "¡FALLO!", "FALHOU!", "MANCATO!", "PUDŁO!", "OLMADI!"}},
    {"OUT OF FUEL!", {"ТОПЛИВО КОНЧИЛОСЬ!", "ПАЛЬНЕ СКІНЧИЛОСЯ!", "KEIN TREIBSTOFF!", "PLUS DE CARBURANT !", "¡SIN COMBUSTIBLE!", "SEM COMBUSTÍVEL!", "CARBURANTE FINITO!", "BRAK PALIWA!", "YAKIT BİTTİ!"}},
    {"FUEL", {"ТОПЛИВО", "ПАЛЬНЕ", "TREIBSTOFF", "CARBURANT", "COMBUSTIBLE", "COMBUSTÍVEL", "CARBURANTE", "PALIWO", "YAKIT"}},

    // Result screens.
    {"DISTANCE", {"ДИСТАНЦИЯ", "ДИСТАНЦІЯ", "DISTANZ", "DISTANCE", "DISTANCIA", "DISTÂNCIA", "DISTANZA", "DYSTANS", "MESAFE"}},
    {"NEW BEST", {"НОВЫЙ РЕКОРД", "НОВИЙ РЕКОРД", "NEUER REKORD", "NOUVEAU RECORD", "NUEVO RÉCORD", "NOVO RECORDE", "NUOVO RECORD", "NOWY REKORD", "YENİ REKOR"}},
    {"TASK COMPLETED", {"ЗАДАНИЕ ВЫПОЛНЕНО", "ЗАВДАННЯ ВИКОНАНО", "AUFGABE ERFÜLLT", "OBJECTIF ATTEINT", "META CUMPLIDA", "META CUMPRIDA", "OBIETTIVO RAGGIUNTO", "ZADANIE WYKONANE", "GÖREV TAMAMLANDI"}},
    {"WELL DONE", {"ОТЛИЧНО", "ЧУДОВО", "GUT GEMACHT", "BRAVO", "¡BIEN HECHO!", "MUITO BEM", "BEN FATTO", "BRAWO", "AFERİN"}},
    {"LEVEL @\nCOMPLETED!", {"УРОВЕНЬ @\nПРОЙДЕН!", "РІВЕНЬ @\nПРОЙДЕНО!", "LEVEL @\nGESCHAFFT!", "NIVEAU @\nTERMINÉ !", "¡NIVEL @\nSUPERADO!", "NÍVEL @\nCONCLUÍDO!", "LIVELLO @\nCOMPLETATO!", "POZIOM @\nUKOŃCZONY!", "SEVİYE @\nTAMAMLANDI!"}},
    {"NEXT", {"ДАЛЕЕ", "ДАЛІ", "WEITER", "SUIVANT", "SIGUIENTE", "PRÓXIMO", "AVANTI", "DALEJ", "İLERİ"}},
    {"FOLLOW US", {"ПОДПИШИСЬ", "ПІДПИШИСЬ", "FOLGE UNS", "SUIS-NOUS", "SÍGUENOS", "SIGA-NOS", "SEGUICI", "OBSERWUJ NAS", "BİZİ TAKİP ET"}},

    // Dialogs.
    {"MESSAGE", {"СООБЩЕНИЕ", "ПОВІДОМЛЕННЯ", "NACHRICHT", "MESSAGE", "MENSAJE", "MENSAGEM", "MESSAGGIO", "WIADOMOŚĆ", "MESAJ"}},
    {"OK", {"ОК", "ОК", "OK", "OK", "OK", "OK", "OK", "OK", "TAMAM"}},
    {"PAUSED", {"ПАУЗА", "ПАУЗА", "PAUSE", "PAUSE", "PAUSA", "PAUSA", "PAUSA", "PAUZA", "DURAKLATILDI"}},
    {"The flight waits for you", {"Полёт ждёт тебя", "Політ чекає на тебе", "Der Flug wartet auf dich", "Ton vol t'attend", "El vuelo te espera", "O voo espera por você", "Il volo ti aspetta", "Lot na ciebie czeka", "Uçuş seni bekliyor"}},
    {"QUIT", {"ВЫЙТИ", "ВИЙТИ", "BEENDEN", "QUITTER", "SALIR", "SAIR", "ESCI", "WYJDŹ", "ÇIK"}},
    {"Quit?", {"Выйти?", "Вийти?", "Beenden?", "Quitter ?", "¿Salir?", "Sair?", "Uscire?", "Wyjść?", "Çıkılsın mı?"}},
    {"Your progress is saved.", {"Твой прогресс сохранён.", "Твій прогрес збережено.", "Dein Fortschritt ist gespeichert.", "Ta progression est enregistrée.", "Tu progreso está guardado.", "Seu progresso está salvo.", "I tuoi progressi sono salvati.", "Twój postęp jest zapisany.", "İlerlemen kaydedildi."}},
    {"YES", {"ДА", "ТАК", "JA", "OUI", "SÍ", "SIM", "SÌ", "TAK", "EVET"}},
    {"NO", {"НЕТ", "НІ", "NEIN", "NON", "NO", "NÃO", "NO", "NIE", "HAYIR"}},
    {"TOO EARLY!", {"СЛИШКОМ РАНО!", "ЗАНАДТО РАНО!", "ZU FRÜH!", "TROP TÔT !", "¡DEMASIADO PRONTO!", "CEDO DEMAIS!", "TROPPO PRESTO!", "ZA WCZEŚNIE!", "ÇOK ERKEN!"}},
    {"MISSED THE RAMP!", {"МИМО ТРАМПЛИНА!", "ПОВЗ ТРАМПЛІН!", "RAMPE VERFEHLT!", "RAMPE RATÉE !", "¡FALLASTE LA RAMPA!", "ERROU A RAMPA!", "RAMPA MANCATA!", "MINĄŁEŚ RAMPĘ!", "RAMPAYI KAÇIRDIN!"}},
    {"FLY @m", {"ПРОЛЕТИ @ м", "ПРОЛЕТИ @ м", "FLIEG @ m", "VOLE @ m", "VUELA @ m", "VOE @ m", "VOLA @ m", "LEĆ @ m", "@ m UÇ"}},
    {"CONTINUE", {"ПРОДОЛЖИТЬ", "ПРОДОВЖИТИ", "WEITER", "CONTINUER", "CONTINUAR", "CONTINUAR", "CONTINUA", "KONTYNUUJ", "DEVAM ET"}},
    {"RATE US", {"ОЦЕНИ НАС", "ОЦІНИ НАС", "BEWERTE UNS", "NOTE-NOUS", "VALÓRANOS", "AVALIE-NOS", "VALUTACI", "OCEŃ NAS", "BİZİ DEĞERLENDİR"}},
    {"Do you enjoy the game?", {"Тебе нравится игра?", "Тобі подобається гра?", "Gefällt dir das Spiel?", "Le jeu te plaît ?", "¿Te gusta el juego?", "Está gostando do jogo?", "Ti piace il gioco?", "Podoba ci się gra?", "Oyunu beğendin mi?"}},
    {"RATE", {"ОЦЕНИТЬ", "ОЦІНИТИ", "BEWERTEN", "NOTER", "VALORAR", "AVALIAR", "VALUTA", "OCEŃ", "PUAN VER"}},
    {"WELCOME BACK", {"С ВОЗВРАЩЕНИЕМ", "З ПОВЕРНЕННЯМ", "WILLKOMMEN ZURÜCK", "BON RETOUR", "BIENVENIDO DE NUEVO", "BEM-VINDO DE VOLTA", "BENTORNATO", "WITAJ PONOWNIE", "TEKRAR HOŞ GELDİN"}},
    {"Earned while you were away", {"Заработано, пока тебя не было", "Зароблено, поки тебе не було", "Verdient, während du weg warst", "Gagné pendant ton absence", "Ganado mientras no estabas", "Ganho enquanto você estava fora", "Guadagnato mentre eri via", "Zarobione podczas twojej nieobecności", "Sen yokken kazanılan"}},
    {"TAKE", {"ЗАБРАТЬ", "ЗАБРАТИ", "NEHMEN", "PRENDRE", "RECOGER", "PEGAR", "PRENDI", "ODBIERZ", "AL"}},
    {"SETTINGS", {"НАСТРОЙКИ", "НАЛАШТУВАННЯ", "EINSTELLUNGEN", "RÉGLAGES", "AJUSTES", "AJUSTES", "IMPOSTAZIONI", "USTAWIENIA", "AYARLAR"}},
    {"SOUND OFF", {"БЕЗ ЗВУКА", "БЕЗ ЗВУКУ", "TON AUS", "SON COUPÉ", "SIN SONIDO", "SEM SOM", "AUDIO OFF", "BEZ DŹWIĘKU", "SES KAPALI"}},
    {"VIBRATION OFF", {"БЕЗ ВИБРАЦИИ", "БЕЗ ВІБРАЦІЇ", "VIBRATION AUS", "VIBRATION COUPÉE", "SIN VIBRACIÓN", "SEM VIBRAÇÃO", "VIBRAZIONE OFF", "BEZ WIBRACJI", "TİTREŞİM KAPALI"}},
    {"PRIVACY", {"КОНФИДЕНЦИАЛЬНОСТЬ", "КОНФІДЕНЦІЙНІСТЬ", "DATENSCHUTZ", "CONFIDENTIALITÉ", "PRIVACIDAD", "PRIVACIDADE", "PRIVACY", "PRYWATNOŚĆ", "GİZLİLİK"}},
    {"PRIVACY OPTIONS", {"НАСТРОЙКИ ДАННЫХ", "НАЛАШТУВАННЯ ДАНИХ", "DATENSCHUTZ-OPTIONEN", "OPTIONS DE CONFIDENTIALITÉ", "OPCIONES DE PRIVACIDAD", "OPÇÕES DE PRIVACIDADE", "OPZIONI PRIVACY", "OPCJE PRYWATNOŚCI", "GİZLİLİK SEÇENEKLERİ"}},
    {"LOADING...", {"ЗАГРУЗКА...", "ЗАВАНТАЖЕННЯ...", "LÄDT...", "CHARGEMENT...", "CARGANDO...", "CARREGANDO...", "CARICAMENTO...", "ŁADOWANIE...", "YÜKLENİYOR..."}},
    {"NEW SKINS", {"НОВЫЕ СКИНЫ", "НОВІ СКІНИ", "NEUE SKINS", "NOUVEAUX SKINS", "ASPECTOS NUEVOS", "VISUAIS NOVOS", "NUOVE SKIN", "NOWE SKÓRKI", "YENİ KOSTÜMLER"}},
    {"NEW SKIN", {"НОВЫЙ СКИН", "НОВИЙ СКІН", "NEUER SKIN", "NOUVEAU SKIN", "ASPECTO NUEVO", "VISUAL NOVO", "NUOVA SKIN", "NOWA SKÓRKA", "YENİ KOSTÜM"}},
    {"SPECIAL OFFER", {"СПЕЦПРЕДЛОЖЕНИЕ", "СПЕЦПРОПОЗИЦІЯ", "SONDERANGEBOT", "OFFRE SPÉCIALE", "OFERTA ESPECIAL", "OFERTA ESPECIAL", "OFFERTA SPECIALE", "OFERTA SPECJALNA", "ÖZEL TEKLİF"}},
    {"+ @ DIAMONDS", {"+ @ АЛМАЗОВ", "+ @ ДІАМАНТІВ", "+ @ DIAMANTEN", "+ @ DIAMANTS", "+ @ DIAMANTES", "+ @ DIAMANTES", "+ @ DIAMANTI", "+ @ DIAMENTÓW", "+ @ ELMAS"}},
    {"No internet connection!", {"Нет подключения к интернету!", "Немає підключення до інтернету!", "Keine Internetverbindung!", "Pas de connexion Internet !", "¡Sin conexión a Internet!", "Sem conexão com a internet!", "Nessuna connessione a Internet!", "Brak połączenia z internetem!", "İnternet bağlantısı yok!"}},

    // Achievements. Counts of hats and skins take a colon in the Slavic languages, whose
    // plural changes with the number.
    {"FLY OVER @ M", {"ПРОЛЕТИ @ М", "ПРОЛЕТИ @ М", "FLIEGE @ M WEIT", "VOLE SUR @ M", "VUELA @ M", "VOE @ M", "VOLA PER @ M", "PRZELEĆ @ M", "@ M UÇ"}},
    {"JUMPS OVER @ TIMES", {"ПРЫГНИ @ РАЗ", "СТРИБНИ @ РАЗІВ", "SPRINGE @ MAL", "SAUTE @ FOIS", "SALTA @ VECES", "SALTE @ VEZES", "SALTA @ VOLTE", "SKOCZ @ RAZY", "@ KEZ ZIPLA"}},
    {"UPGRADE TRAMPLIN TO @ LEVEL", {"УЛУЧШИ ТРАМПЛИН ДО УРОВНЯ @", "ПОКРАЩ ТРАМПЛІН ДО РІВНЯ @", "RAMPE AUF STUFE @ VERBESSERN", "AMÉLIORE LE TREMPLIN AU NIVEAU @", "MEJORA LA RAMPA AL NIVEL @", "MELHORE A RAMPA ATÉ O NÍVEL @", "MIGLIORA LA RAMPA AL LIVELLO @", "ULEPSZ RAMPĘ DO POZIOMU @", "RAMPAYI @. SEVİYEYE YÜKSELT"}},
    {"UPGRADE JETPACK TO @ LEVEL", {"УЛУЧШИ ДЖЕТПАК ДО УРОВНЯ @", "ПОКРАЩ ДЖЕТПАК ДО РІВНЯ @", "JETPACK AUF STUFE @ VERBESSERN", "AMÉLIORE LE JETPACK AU NIVEAU @", "MEJORA EL JETPACK AL NIVEL @", "MELHORE O JETPACK ATÉ O NÍVEL @", "MIGLIORA IL JETPACK AL LIVELLO @", "ULEPSZ PLECAK ODRZUTOWY DO POZIOMU @", "JETPACK'İ @. SEVİYEYE YÜKSELT"}},
    {"UPGRADE OFFLINE TO @ LEVEL", {"УЛУЧШИ ОФЛАЙН-ДОХОД ДО УРОВНЯ @", "ПОКРАЩ ОФЛАЙН-ДОХІД ДО РІВНЯ @", "OFFLINE-EINKOMMEN AUF STUFE @ VERBESSERN", "AMÉLIORE LES GAINS HORS LIGNE AU NIVEAU @", "MEJORA LAS GANANCIAS OFFLINE AL NIVEL @", "MELHORE OS GANHOS OFFLINE ATÉ O NÍVEL @", "MIGLIORA I GUADAGNI OFFLINE AL LIVELLO @", "ULEPSZ ZAROBKI OFFLINE DO POZIOMU @", "ÇEVRİMDIŞI KAZANCI @. SEVİYEYE YÜKSELT"}},
    {"EARN TOTAL @ COINS", {"ЗАРАБОТАЙ ВСЕГО @ МОНЕТ", "ЗАРОБИ ЗАГАЛОМ @ МОНЕТ", "VERDIENE INSGESAMT @ MÜNZEN", "GAGNE @ PIÈCES AU TOTAL", "GANA @ MONEDAS EN TOTAL", "GANHE @ MOEDAS NO TOTAL", "GUADAGNA @ MONETE IN TOTALE", "ZDOBĄDŹ ŁĄCZNIE @ MONET", "TOPLAM @ ALTIN KAZAN"}},
    {"EARN TOTAL @ DIAMONDS", {"ЗАРАБОТАЙ ВСЕГО @ АЛМАЗОВ", "ЗАРОБИ ЗАГАЛОМ @ ДІАМАНТІВ", "VERDIENE INSGESAMT @ DIAMANTEN", "GAGNE @ DIAMANTS AU TOTAL", "GANA @ DIAMANTES EN TOTAL", "GANHE @ DIAMANTES NO TOTAL", "GUADAGNA @ DIAMANTI IN TOTALE", "ZDOBĄDŹ ŁĄCZNIE @ DIAMENTÓW", "TOPLAM @ ELMAS KAZAN"}},
    {"OPEN @ HATS", {"ОТКРОЙ ШЛЯПЫ: @", "ВІДКРИЙ КАПЕЛЮХИ: @", "SCHALTE @ HÜTE FREI", "DÉBLOQUE @ CHAPEAUX", "DESBLOQUEA @ SOMBREROS", "DESBLOQUEIE @ CHAPÉUS", "SBLOCCA @ CAPPELLI", "ODBLOKUJ CZAPKI: @", "@ ŞAPKA AÇ"}},
    {"OPEN @ JETPACKS", {"ОТКРОЙ ДЖЕТПАКИ: @", "ВІДКРИЙ ДЖЕТПАКИ: @", "SCHALTE @ JETPACKS FREI", "DÉBLOQUE @ JETPACKS", "DESBLOQUEA @ JETPACKS", "DESBLOQUEIE @ JETPACKS", "SBLOCCA @ JETPACK", "ODBLOKUJ PLECAKI: @", "@ JETPACK AÇ"}},
    {"OPEN @ CHARACTERS", {"ОТКРОЙ ПЕРСОНАЖЕЙ: @", "ВІДКРИЙ ПЕРСОНАЖІВ: @", "SCHALTE @ FIGUREN FREI", "DÉBLOQUE @ PERSONNAGES", "DESBLOQUEA @ PERSONAJES", "DESBLOQUEIE @ PERSONAGENS", "SBLOCCA @ PERSONAGGI", "ODBLOKUJ POSTACIE: @", "@ KARAKTER AÇ"}},
    {"OPEN @ BIKES", {"ОТКРОЙ БАЙКИ: @", "ВІДКРИЙ БАЙКИ: @", "SCHALTE @ BIKES FREI", "DÉBLOQUE @ MOTOS", "DESBLOQUEA @ MOTOS", "DESBLOQUEIE @ MOTOS", "SBLOCCA @ MOTO", "ODBLOKUJ MOTORY: @", "@ MOTOR AÇ"}},
    {"LOOK @ REWARDED ADS", {"ВИДЕО С НАГРАДОЙ: @", "ВІДЕО З НАГОРОДОЮ: @", "SIEH @ BONUSVIDEOS", "REGARDE @ VIDÉOS BONUS", "MIRA @ VÍDEOS CON PREMIO", "ASSISTA A @ VÍDEOS COM PRÊMIO", "GUARDA @ VIDEO PREMIO", "OBEJRZYJ FILMY Z NAGRODĄ: @", "@ ÖDÜLLÜ VİDEO İZLE"}},
    {"MAX", {"МАКС", "МАКС", "MAX", "MAX", "MÁX", "MÁX", "MAX", "MAKS", "MAKS"}},

    // The consent dialog.
    {"Your privacy", {"Твоя конфиденциальность", "Твоя конфіденційність", "Deine Privatsphäre", "Ta vie privée", "Tu privacidad", "Sua privacidade", "La tua privacy", "Twoja prywatność", "Gizliliğin"}},
    {"We would like to use data about how you play to show rewarded videos that suit you and to measure how the game is doing. Nothing is shared unless you agree.\n\nYou can change your choice at any time in the settings.",
     {"Мы хотели бы использовать данные о том, как ты играешь, чтобы показывать подходящие тебе видео с наградой и оценивать, как развивается игра. Без твоего согласия ничего не передаётся.\n\nВыбор можно изменить в любой момент в настройках.",
      "Ми хотіли б використовувати дані про те, як ти граєш, щоб показувати відповідні тобі відео з нагородою та оцінювати, як розвивається гра. Без твоєї згоди нічого не передається.\n\nВибір можна змінити будь-коли в налаштуваннях.",
      "Wir möchten Daten zu deinem Spielverhalten nutzen, um dir passende Bonusvideos zu zeigen und zu messen, wie sich das Spiel entwickelt. Ohne deine Zustimmung wird nichts weitergegeben.\n\nDu kannst deine Wahl jederzeit in den Einstellungen ändern.",
      "Nous aimerions utiliser des données sur ta façon de jouer pour te montrer des vidéos bonus adaptées et mesurer l'évolution du jeu. Rien n'est partagé sans ton accord.\n\nTu peux changer ton choix à tout moment dans les réglages.",
      "Nos gustaría usar datos sobre cómo juegas para mostrarte vídeos con premio adecuados y medir cómo va el juego. No se comparte nada sin tu permiso.\n\nPuedes cambiar tu elección en cualquier momento en los ajustes.",
      "Gostaríamos de usar dados sobre como você joga para mostrar vídeos com prêmio do seu interesse e medir como o jogo está indo. Nada é compartilhado sem a sua permissão.\n\nVocê pode mudar sua escolha a qualquer momento nos ajustes.",
      "Vorremmo usare dati su come giochi per mostrarti video premio adatti a te e per misurare l'andamento del gioco. Nulla viene condiviso senza il tuo consenso.\n\nPuoi cambiare la tua scelta in qualsiasi momento nelle impostazioni.",
      "Chcielibyśmy korzystać z danych o tym, jak grasz, aby pokazywać dopasowane filmy z nagrodą i mierzyć, jak radzi sobie gra. Bez twojej zgody nic nie jest udostępniane.\n\nSwój wybór możesz zmienić w każdej chwili w ustawieniach.",
      "Sana uygun ödüllü videolar göstermek ve oyunun nasıl gittiğini ölçmek için nasıl oynadığına dair verileri kullanmak istiyoruz. İzin vermedikçe hiçbir şey paylaşılmaz.\n\nSeçimini istediğin zaman ayarlardan değiştirebilirsin."}},
    {"Privacy options", {"Настройки конфиденциальности", "Налаштування конфіденційності", "Datenschutz-Optionen", "Options de confidentialité", "Opciones de privacidad", "Opções de privacidade", "Opzioni privacy", "Opcje prywatności", "Gizlilik seçenekleri"}},
    {"Personalised videos and play statistics are allowed.", {"Персональные видео и игровая статистика разрешены.", "Персоналізовані відео та ігрову статистику дозволено.", "Personalisierte Videos und Spielstatistiken sind erlaubt.", "Les vidéos personnalisées et les statistiques de jeu sont autorisées.", "Los vídeos personalizados y las estadísticas de juego están permitidos.", "Vídeos personalizados e estatísticas de jogo estão permitidos.", "Video personalizzati e statistiche di gioco sono consentiti.", "Spersonalizowane filmy i statystyki gry są dozwolone.", "Kişiselleştirilmiş videolara ve oyun istatistiklerine izin verildi."}},
    {"Personalised videos and play statistics are turned off.", {"Персональные видео и игровая статистика отключены.", "Персоналізовані відео та ігрову статистику вимкнено.", "Personalisierte Videos und Spielstatistiken sind ausgeschaltet.", "Les vidéos personnalisées et les statistiques de jeu sont désactivées.", "Los vídeos personalizados y las estadísticas de juego están desactivados.", "Vídeos personalizados e estatísticas de jogo estão desativados.", "Video personalizzati e statistiche di gioco sono disattivati.", "Spersonalizowane filmy i statystyki gry są wyłączone.", "Kişiselleştirilmiş videolar ve oyun istatistikleri kapalı."}},
    {"Personalised videos and play statistics are not decided yet.", {"Персональные видео и игровая статистика: выбор ещё не сделан.", "Персоналізовані відео та ігрова статистика: вибір ще не зроблено.", "Über personalisierte Videos und Spielstatistiken ist noch nicht entschieden.", "Les vidéos personnalisées et les statistiques de jeu ne sont pas encore décidées.", "Aún no has decidido sobre los vídeos personalizados y las estadísticas de juego.", "Você ainda não decidiu sobre vídeos personalizados e estatísticas de jogo.", "Non hai ancora deciso su video personalizzati e statistiche di gioco.", "Nie zdecydowano jeszcze o spersonalizowanych filmach i statystykach gry.", "Kişiselleştirilmiş videolar ve oyun istatistikleri için henüz karar verilmedi."}},
    {"Accept to allow them, Decline to turn them off.", {"«Принять» — разрешить, «Отклонить» — отключить.", "«Прийняти» — дозволити, «Відхилити» — вимкнути.", "Akzeptieren erlaubt sie, Ablehnen schaltet sie aus.", "Accepter les autorise, Refuser les désactive.", "Aceptar los permite, Rechazar los desactiva.", "Aceitar permite, Recusar desativa.", "Accetta per consentirli, Rifiuta per disattivarli.", "Akceptuję – zezwól, Odrzucam – wyłącz.", "İzin vermek için Kabul et, kapatmak için Reddet."}},
    {"Accept", {"Принять", "Прийняти", "Akzeptieren", "Accepter", "Aceptar", "Aceitar", "Accetta", "Akceptuję", "Kabul et"}},
    {"Decline", {"Отклонить", "Відхилити", "Ablehnen", "Refuser", "Rechazar", "Recusar", "Rifiuta", "Odrzucam", "Reddet"}},
    {"Close", {"Закрыть", "Закрити", "Schließen", "Fermer", "Cerrar", "Fechar", "Chiudi", "Zamknij", "Kapat"}},
};
// clang-format on

}  // namespace

// Builds the table afresh on each call by walking kRows and writing nine tagged strings under each
// English key. The row "JUMP", for example, gives the key "JUMP" with "RU:ПРЫЖОК" first,
// "DE:SPRUNG" third and "TR:ZIPLAMA" last. The result holds its own copies of the translations, so
// a caller may change or drop it without touching the rows. The rows are made of string literals
// and set up at compile time, so the function does not depend on any other initialisation having
// run.
Localization::Table Translations() {
    Localization::Table table;
    // Makes room for one key per row up front, so that the table need not grow and rearrange
    // itself while it is filled. This saves work only; the content would be the same without it.
    // The count comes from the array itself and follows when rows are added or removed.
    table.reserve(std::size(kRows));
    // Taken by reference, since a Row is ten pointers and nothing here changes it. The order of
    // the rows carries no meaning for the result, as each one is filed under its own key; the
    // groups in kRows are there for the reader.
    for (const Row& row : kRows) {
        // The subscript creates an empty list on the first use of a key and returns the existing
        // one after that. A second row with the same English text would therefore raise no error:
        // its strings would be appended behind the first nine, leaving two entries for "RU", two
        // for "UA" and so on. Keep the English texts in kRows distinct. The reference matters too,
        // because a copy would be filled and then thrown away, with the list in the table left
        // empty.
        std::vector<std::string>& entries = table[row.en];
        // The final length is known, one entry per code, so the list gets its memory in one step
        // instead of growing several times on the way to nine.
        entries.reserve(kCodes.size());
        // One index drives both arrays, and this is what pairs a code with its translation. The
        // code is wrapped in std::string because two plain char pointers cannot be added. As the
        // codes are two letters long, the translation starts at index 3 of the entry. Some
        // translations contain a colon of their own, as in "RU:ОТКРОЙ ШЛЯПЫ: @", so an entry may
        // be split only at its first colon; a split at the last one would lose most of the text.
        for (std::size_t i = 0; i < kCodes.size(); ++i)
            entries.push_back(std::string(kCodes[i]) + ":" + row.text[i]);
    }
    // Returned by name, so the local table is moved or built directly in the caller's place, and
    // the strings are not copied again.
    return table;
}

// Puts the table and the language in place in one call. It takes no argument and returns nothing;
// the log line at the end is the only trace of what was picked. The device language is read once
// per call, so a change made in the system settings later is not noticed here until the function
// runs again. Calling it again rebuilds and installs the whole table, not just the language.
void UseDeviceLanguage() {
    // Comes before Use, so the texts are installed by the time a language is selected. The table
    // is a temporary made for this call, and no copy of it stays behind in this function.
    Localization::Install(Translations());
    // Read into a constant and used three times below: for the code, for the name in the log and
    // for the comparison. All three thus describe the same reading.
    const engine::SystemLanguage language = engine::DeviceInfo::systemLanguage();
    // CodeFor has the last word on which language is shown, and its answer may differ from the
    // plain two-letter code of the device language. The result is kept in a string of its own,
    // since it is needed for the selection, for the log and for the check further down.
    const std::string code = Localization::CodeFor(language);
    // Selects by the code that CodeFor returned and not by the device language itself, so a
    // language that was mapped to another one is shown as the replacement. The translations in the
    // table carry the tags from kCodes, such as "DE" or "TR", and a code outside that list has no
    // entry among them.
    Localization::Use(code);
    // The line names the language the device reported but gives the code that was really selected,
    // so a mismatch can be seen in the log. The bracket stays open here because a reason may still
    // be added inside it; it is closed when the line is written.
    std::string line = "language: " + std::string(engine::DeviceInfo::LanguageName(language)) + " (" + code;
    // Detects a replacement by comparing the selected code with the ordinary two-letter code of
    // the same device language. If both are equal the line stays short and ends in, say, "(DE)";
    // if they differ, the reason is added after the code, inside the bracket. The wording names a
    // missing font as the sole cause, so if CodeFor ever replaces a language for another reason,
    // this text has to change with it.
    if (code != SimpleLocalization::Get2LetterISOCode(language)) line += ", its script has no font";
    // Closes the bracket opened above in both cases, with or without the added reason. Logging
    // comes last, after Use has returned, so the line reports a selection already made and not one
    // about to be tried.
    engine::Log::Info(line + ")");
}

}  // namespace content
